#pragma once

#include <cstdint>
#include <vector>

// Strips use one convention everywhere: triangle k of a strip s is (s[k], s[k+1], s[k+2]) when k is even
// and (s[k+1], s[k], s[k+2]) when k is odd, so every triangle keeps the winding of the list it came
// from. A triangle with two equal vertices is degenerate: it draws nothing and only joins strips.

// Joins the whole triangles of a 32-bit triangle list into one strip (degenerate triangles between the
// pieces). False, with the strip empty, for no whole triangle or when an edge is shared by more than two
// triangles.
bool Stripify(const uint32_t* indices, int indexCount, std::vector<uint32_t>& strip);

// Non-degenerate triangles of a strip; fewer than 3 indices hold none.
int CountTrianglesInStrip(const uint16_t* strip, int count);
int CountTrianglesInStrip32(const uint32_t* strip, int count);

// The strip's non-degenerate triangles as a triangle list; the output needs room for three indices per
// counted triangle.
void DestripifyIndices(const uint16_t* strip, int count, uint16_t* triangles);
void DestripifyToTriangles32(const uint16_t* strip, int count, uint32_t* triangles);
void DestripifyToTriangles32From32(const uint32_t* strip, int count, uint32_t* triangles);

// Appends the strip's non-degenerate triangles to a triangle list.
void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& list);
void AppendStripAsTriangles32(const uint32_t* strip, int count, std::vector<uint32_t>& list);
