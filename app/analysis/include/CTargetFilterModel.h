// CTargetFilterModel: what the target filter dialog shows and keeps for one feature at a time:
// the slider range of the feature in displayed units (calibrated lengths and areas), the two
// thumbs, the value and position texts, and the filter record in engine units (pixels). Moving
// a thumb narrows the other slider's range to it, so that the thumbs never cross.
#pragma once

#include "CountFeature.h"

class CTargetFilterModel {
public:
    // The ranges (smallest and largest value of every feature) and the filter to edit.
    void SetRanges(const _tagOBJFILTER& ranges, const _tagOBJFILTER& filter);
    // Units per picture pixel; a value that is not positive and finite counts as 1.
    void SetScale(float fScale) { m_fScale = countfeature::UsableScale(fScale); }
    // Shows the feature from the records: range, values and thumbs.
    void FromRecords(int nFeature);
    // A thumb moved to nPosition (clamped to its slider's range): the bound it gives goes into
    // the filter's upper or lower record.
    void MoveThumb(bool bUpper, int nPosition);

    const _tagOBJFILTER& GetFilter() const { return m_filter; }
    void SetEnabled(bool bEnabled) { m_filter.enabled = bEnabled ? 1 : 0; }

    int feature = CF_AREA;
    int rangeLow = 0;
    int rangeHigh = 0;
    int upperPosition = 0;
    int lowerPosition = 0;
    double upperValue = 0.0;
    double lowerValue = 0.0;
    // The sliders' ranges: the lower slider ends at the upper thumb, the upper one starts at
    // the lower thumb.
    int lowerMin = 0, lowerMax = 0;
    int upperMin = 0, upperMax = 0;
    // The hidden edits mirroring the positions.
    CString upperText;
    CString lowerText;

private:
    double BoundOf(int nPosition) const;
    void Finish();

    _tagOBJFILTER m_ranges{};
    _tagOBJFILTER m_filter{};
    float m_fScale = 1.0f;
};
