#include "Runtime/Core/WebFiles/SHA1Hex.h"

#include <openssl/evp.h>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/Word.h"

std::string ComputeSHA1Hex(const void* bytes, size_t length) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  // SHA-1 of a memory range cannot fail short of a broken crypto library.
  const bool hashed = EVP_Digest(bytes, length, digest, &digestLength, EVP_sha1(), nullptr) == 1;
  ORVEX_ASSERT(hashed && digestLength == 20);
  return BytesToHexString(digest, digestLength);
}
