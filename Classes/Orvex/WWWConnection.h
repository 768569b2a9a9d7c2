#pragma once

// The shell's side of the engine's web requests: one transfer per request over libcurl. The engine starts a
// transfer with OrvexWWWStartGet or OrvexWWWStartPost, reads the bytes received so far through the returned
// connection, asks it to abort and destroys it. The transfer reports back through the engine's callbacks
// below, in this order: upload progress, then for the response either a status error followed by the
// response (and nothing more), or the response, data chunks and exactly one of finished or failed.
//
// Transfers run on the thread that pumps them (the main thread): OrvexWWWPumpConnections advances every
// transfer and delivers its callbacks there, so the engine's fields need no lock. TLS certificates are always
// verified; a URL's user and password answer the server's first authentication challenge and are never sent
// to another host after a redirect.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct OrvexWWWConnection;

// Header names and values as the engine passes them, in order.
using WWWHeaderDictionary = std::vector<std::pair<std::string, std::string>>;

// `udata` is the engine's request; the connection reports to it and never owns it. The connection belongs to
// the caller until OrvexWWWDestroy.
OrvexWWWConnection* OrvexWWWStartGet(void* udata, const WWWHeaderDictionary& headers, const char* url);
// The body is copied; "Content-Length" is set after the given headers, so it wins over one among them.
OrvexWWWConnection* OrvexWWWStartPost(void* udata, const WWWHeaderDictionary& headers, const char* url,
                                      const void* body, uint32_t length);
// Cancels a transfer still running; no callback follows. Null is ignored.
void OrvexWWWDestroy(OrvexWWWConnection* connection);
// The bytes received so far: null and 0 before the first chunk.
const uint8_t* OrvexWWWGetBytes(const OrvexWWWConnection* connection);
uint32_t OrvexWWWGetLength(const OrvexWWWConnection* connection);
// The URL requested, without the user and password it may have carried (query and fragment kept).
const char* OrvexWWWGetURL(const OrvexWWWConnection* connection);
// The transfer is cancelled once the next data chunk has been reported; a transfer that receives no more
// data is not cancelled by this alone.
void OrvexWWWAbort(OrvexWWWConnection* connection);

// Whether the transfer still runs (neither ended with its last callback nor cancelled).
bool OrvexWWWIsRunning(const OrvexWWWConnection* connection);
// Advances every transfer and delivers their callbacks on the calling thread. With a wait, blocks up to that
// many milliseconds for network activity first. Callbacks must not destroy connections.
void OrvexWWWPumpConnections(int waitMilliseconds);
// The file of trusted certificate authorities (PEM); empty uses the system's. Verification stays on.
void OrvexWWWSetCertificateAuthorities(const std::string& path);

// The engine's callbacks, defined by the engine's web request.
void OrvexWWWStatusError(void* udata, int status, const char* statusText);
void OrvexWWWReceivedResponse(void* udata, int status, uint32_t expectedLength, const char* responseHeader);
void OrvexWWWReceivedData(void* udata, uint32_t received, uint32_t expectedLength);
void OrvexWWWFailed(void* udata, const char* error);
void OrvexWWWFinished(void* udata);
void OrvexWWWSentData(void* udata, uint32_t written, uint32_t expected);
