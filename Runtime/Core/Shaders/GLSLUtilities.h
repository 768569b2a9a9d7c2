#pragma once

#include <cstddef>
#include <string>

// Small text operations on GLSL sources, used when the engine rewrites a shader before compiling it, and the
// array test used when the active uniforms of a linked program are enumerated. White space means tab, line
// feed, vertical tab, form feed, carriage return and space. Positions past the end of the text are treated as
// the end.

bool IsGLSLWhiteSpace(char c);

// Skips white space and whole preprocessor lines ('#' up to the next line feed or carriage return) from
// start; returns the first position that is neither, or the length of the text. Declarations inserted there
// come after "#version" and "#extension", which must stay first.
size_t SkipLeadingDirectives(const std::string& source, size_t start);

// The number of a "#version" directive at start (white space allowed before and after '#' and before the
// number); 0 when there is none.
int GetGLSLVersion(const std::string& source, size_t start);

// Moves position past the next ';' and the line feeds and carriage returns that follow it. Returns whether
// the new position is still inside the text; without a ';' the position becomes the end.
bool SkipToNextStatement(const std::string& source, size_t& position);

// Replaces every occurrence of find at or after start. Text that a replacement inserts is not searched again,
// so a replacement may contain find. An empty find changes nothing.
void ReplaceAllFrom(std::string& text, const std::string& find, const std::string& replacement, size_t start);

// Whether a uniform reported by the driver is an array: its reported size is above 1, or its name (at least
// four characters, so something precedes the index) ends with "[0]". endsWithIndex, when given, receives the
// second test alone.
bool IsUniformArray(const char* name, int nameLength, int reportedSize, bool* endsWithIndex);
