// Small picture files for the tests that insert pictures: a PNG of one colour, written here
// without any picture library.
#pragma once

#include <string>

namespace testsupport {

// An 8-bit RGB PNG of width x height pixels of one colour, at 96 pixels per inch.
std::string SolidPng(int width, int height, unsigned char red, unsigned char green,
                     unsigned char blue);

} // namespace testsupport
