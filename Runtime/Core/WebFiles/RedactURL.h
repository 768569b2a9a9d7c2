#pragma once

#include <string>

// The URL as the console may show it: without user information and without query or fragment, which can
// carry credentials and tokens.
std::string RedactURL(const std::string& url);
