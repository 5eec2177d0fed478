// The counting engine's object record and target filter, with their fixed byte layouts.
//
// _tagOBJRESULT, 152 bytes:
//   offset  field
//   0       int id (1.. in list order)
//   4       int hidden (nonzero: filtered out, left out of lists and marks)
//   8       int emphasis (kEmphasisNamed: drawn set apart)
//   16      double area (pixels)
//   24      double perimeter (pixels)
//   32      double width, 40 double height (bounding box, pixels)
//   48      _tagOBJCIRCLE circle (40 bytes; radius at 64)
//   88      double reserved[2]
//   104     double centroidX, 112 double centroidY (column, row from the bottom)
//   120     double reserved2
//   128     double circularity (4 pi area / perimeter^2, at most 1)
//   136     uint8 grey minimum, 137 uint8 grey maximum
//   140     uint32 grey mean, 144 uint32 grey sum (saturating)
//
// _tagOBJFILTER, 312 bytes: 0 int enabled; 4 int passed (objects inside the bounds); 8 lower
// bounds, 160 upper bounds (each an _tagOBJRESULT; only the measured fields count).
#pragma once

#include <cstddef>
#include <cstdint>

// The smallest circle enclosing an object's pixel centres, and the object's inclusive bounds.
struct _tagOBJCIRCLE {
    double x;
    double y;
    double radius;
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
};

struct _tagOBJRESULT {
    int32_t id;
    int32_t hidden;
    int32_t emphasis;
    int32_t pad0;
    double area;
    double perimeter;
    double width;
    double height;
    _tagOBJCIRCLE circle;
    double reserved[2];
    double centroidX;
    double centroidY;
    double reserved2;
    double circularity;
    uint8_t greyMin;
    uint8_t greyMax;
    uint8_t pad1[2];
    uint32_t greyMean;
    uint32_t greySum;
    uint32_t pad2;
};

struct _tagOBJFILTER {
    int32_t enabled;
    int32_t passed;
    _tagOBJRESULT lower;
    _tagOBJRESULT upper;
};

namespace tallykit {

// Emphasis flag values: the count results dialog writes kEmphasisPlain into every record, and
// each id named to DrawMarkInSrcIMG afterwards becomes kEmphasisNamed.
constexpr int32_t kEmphasisPlain = 1;
constexpr int32_t kEmphasisNamed = 2;

} // namespace tallykit

static_assert(sizeof(_tagOBJCIRCLE) == 40);
static_assert(sizeof(_tagOBJRESULT) == 152);
static_assert(offsetof(_tagOBJRESULT, hidden) == 4);
static_assert(offsetof(_tagOBJRESULT, emphasis) == 8);
static_assert(offsetof(_tagOBJRESULT, area) == 16);
static_assert(offsetof(_tagOBJRESULT, perimeter) == 24);
static_assert(offsetof(_tagOBJRESULT, width) == 32);
static_assert(offsetof(_tagOBJRESULT, height) == 40);
static_assert(offsetof(_tagOBJRESULT, circle) == 48);
static_assert(offsetof(_tagOBJRESULT, circle) + offsetof(_tagOBJCIRCLE, radius) == 64);
static_assert(offsetof(_tagOBJRESULT, centroidX) == 104);
static_assert(offsetof(_tagOBJRESULT, centroidY) == 112);
static_assert(offsetof(_tagOBJRESULT, circularity) == 128);
static_assert(offsetof(_tagOBJRESULT, greyMin) == 136);
static_assert(offsetof(_tagOBJRESULT, greyMax) == 137);
static_assert(offsetof(_tagOBJRESULT, greyMean) == 140);
static_assert(offsetof(_tagOBJRESULT, greySum) == 144);
static_assert(sizeof(_tagOBJFILTER) == 312);
static_assert(offsetof(_tagOBJFILTER, passed) == 4);
static_assert(offsetof(_tagOBJFILTER, lower) == 8);
static_assert(offsetof(_tagOBJFILTER, upper) == 160);
