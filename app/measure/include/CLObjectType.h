// CLObjectType: the type code of a measurement object, and LabelMode, what its label shows.
//
// The type code is what object lists store in front of each object record; the image canvas
// uses the same numbers as its tool numbers (0 = no tool). Code 19 is not used. Code 2 objects
// live inside a point-to-line set; a list loader that meets code 2 builds a CCLLine, which
// shares the record layout.
#pragma once

enum CLObjectType {
    CL_NONE = 0,
    CL_SCALE = 1,          // CCL_Scale: calibration reference line
    CL_DISTANCE = 2,       // CCLDistance: distance element of a point-to-line set
    CL_LINE = 3,           // CCLLine: straight line with its length
    CL_ANGLE = 4,          // CCLAngle: angle given by three points
    CL_ANGLE4POINT = 5,    // CCLAngle4Point: angle between two lines given by four points
    CL_PARALLEL = 6,       // CCLParallel: parallel lines
    CL_RECTANGLE = 7,      // CCLRectangle
    CL_CIRCLE = 8,         // CCLCircle: circle by centre and radius
    CL_CIRCLE_D = 9,       // CCLCircle_D: circle by two points
    CL_CIRCLE_T = 10,      // CCLCircle_T: circle by three points
    CL_ELLIPSE = 11,       // CCLEllipse
    CL_CURVE = 12,         // CCLCurve: free curve
    CL_POLYGON = 13,       // CCLPolygon
    CL_TEXT = 14,          // CCLText: free text
    CL_COUNT_CIRCLE = 15,  // CCL_Count, circle kind: counting mark
    CL_COUNT_DIAMOND = 16, // CCL_Count, diamond kind
    CL_COUNT_RECT = 17,    // CCL_Count, square kind
    CL_BIAOCHI = 18,       // CCL_BiaoChi: scale bar
    CL_PSTOLINE = 20,      // CCLPsToLine: point-to-line distances
    CL_ARROW = 21,         // CCLArrow
    CL_DCCIRCLE = 22,      // CDCcircle: distance between the centres of two circles
    CL_CENCIRCLE = 23,     // CCENcircle: concentric circles
};

// The lowest and highest type codes an object list can hold.
constexpr int CL_FIRST_TYPE = CL_SCALE;
constexpr int CL_LAST_TYPE = CL_CENCIRCLE;

// What a label shows (CCLObject::m_nLabelMode). Any other value shows as LM_INDEX.
enum LabelMode {
    LM_ALL = 0,    // name and number, then one line per result
    LM_INDEX = 1,  // name and number only
    LM_NONE = 2,   // nothing
    LM_RESULT = 3, // the result lines only
};
