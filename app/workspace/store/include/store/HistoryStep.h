// HistoryStep and HistoryStepKind: one recorded step of a canvas's operation history.
#pragma once

#include "mfc/CString.h"

// What a step did; decides what the store keeps besides the object list (CHistoryStore.h).
enum HistoryStepKind {
    HSK_LOAD = 0,
    HSK_CREATE = 1,
    HSK_DELETE = 2,
    HSK_MODIFY = 3,
    HSK_SAVE = 4,
    HSK_PASTE = 5,
    HSK_CUT = 6,
    HSK_BLUR = 7,
    HSK_SHARPEN = 8,
    HSK_EMBOSS = 9,
    HSK_MIRROR = 10,
    HSK_INVERT = 11,
    HSK_EDGES = 12,
    HSK_ROTATE = 13,
    HSK_ADJUST = 14,
    HSK_RGB = 15,
    HSK_AUTOCOUNT = 16,
    HSK_MANUALCOUNT = 17,
    HSK_POINTCOUNT = 18,
    HSK_FILLHOLES = 19,
    HSK_ERASER = 20,
    HSK_CELLPEN = 21,
    HSK_DELETECELL = 22,
    HSK_SPLITCELL = 23,
    HSK_COUNTREGION = 24,
};

inline constexpr int kHistoryStepKindCount = 25;

// Created by the canvas with its kind set and handed to CHistoryStore::PushStep, which owns it
// from then on and fills in the rest.
struct HistoryStep {
    int step = 0;                    // step number
    int hasPicture = 0;              // 1 when the step folder holds the step's picture
    int hasCounting = 0;             // 1 when the step folder holds the counting state
    CString name;                    // display name, from the string table by kind
    HistoryStepKind kind = HSK_LOAD; // set by the canvas
};
