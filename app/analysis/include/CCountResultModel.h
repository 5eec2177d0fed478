// CCountResultModel: the contents of the count results dialog's two lists, from the engine's
// records: one row per listed (not hidden) object in engine order, the map from row to object
// id, the ranges of every feature over the listed objects, and the area statistics.
#pragma once

#include "CountFeature.h"

#include <map>
#include <vector>

class CCountResultModel {
public:
    // One row of the statistics list: the string id of its label and its value text.
    struct Statistic {
        UINT labelId;
        CString value;
    };

    // Picture size, region size (0 x 0 without a region) and calibration; a scale that is not
    // positive and finite counts as 1.
    void SetPicture(int nWidth, int nHeight, int nRegionWidth, int nRegionHeight);
    void SetCalibration(float fScale, int nDecimals, const CString& strUnit);
    // Rebuilds rows, map and statistics from the records and widens the ranges by them. The
    // ranges start from the first listed record of the first fill and only ever widen, so that
    // objects a filter hid stay within reach of the next filter.
    void Fill(const std::vector<_tagOBJRESULT>& records);

    // Columns 0 ("序号", the row number from 1) to 11 (the features in CountFeature order).
    std::vector<std::vector<CString>> rows;
    std::map<int, int> rowToId; // row from 0 to object id
    _tagOBJFILTER ranges{};
    int listed = 0;
    // The running area total in pixels, truncated after every addition.
    long long areaTotal = 0;
    std::vector<Statistic> statistics;

private:
    void Widen(const _tagOBJRESULT& r);
    void FillStatistics();

    bool m_bRanges = false; // the ranges hold a record
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRegionWidth = 0;
    int m_nRegionHeight = 0;
    float m_fScale = 1.0f;
    int m_nDecimals = 2;
    CString m_strUnit;
};
