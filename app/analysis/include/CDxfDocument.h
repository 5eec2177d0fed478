// CDxfDocument and DxfEntity: the LINE, CIRCLE and ARC entities and four header variables of an
// ASCII DXF file.
//
// The file is a sequence of pairs of lines, a group code and a value; lines end at LF, with or
// without a CR before it, and a line longer than kMaxLineBytes is cut there (the rest of it is
// skipped). A code line that is not a whole number ends the reading as the end of the file
// does; numbers use a full stop as decimal point and a malformed number reads as 0.
// A file is read when it is longer than 32 bytes with at least two line ends among its first
// 32, its first pair is 0/"SECTION", its pairs name $INSUNITS, $DIMALTF, $EXTMIN and $EXTMAX
// (four names in all, wherever they stand; each takes its value from the pairs that follow it
// when their codes match) and it has a 2/"ENTITIES" pair. From there an entity starts at a
// group-0 pair whose value is LINE, CIRCLE or ARC and takes every pair up to the next group 0;
// it counts when its defining groups were read (start and end x and y; centre x, y and radius;
// and the two angles of an arc; z is optional). Reading stops at a group-0 ENDSEC or ENDBLK or
// at the end of the file; an entity cut off by the end is dropped.
// Load is true when at least one entity was read; on failure the document holds the defaults
// and no entity.
// Thread context: bound to the thread that uses it.
#pragma once

#include "mfc/CString.h"

#include <cstddef>
#include <vector>

// One drawing element. kind: 1 LINE, 3 CIRCLE, 8 ARC. colour: the DXF colour index of group
// 62, 0 when the entity has none. Angles in degrees, counter-clockwise from +x.
struct DxfEntity {
    short kind = 0;
    short colour = 0;
    struct {
        double x1, y1, z1, x2, y2, z2;
    } line{};
    struct {
        double x, y, z, radius;
    } circle{};
    struct {
        double x, y, z, radius, startAngle, endAngle;
    } arc{};
};

class CDxfDocument {
public:
    static constexpr int kLine = 1;
    static constexpr int kCircle = 3;
    static constexpr int kArc = 8;
    static constexpr size_t kMaxLineBytes = 4095;

    CDxfDocument() = default;

    // Reads the file at that path; see the rules above.
    bool Load(const CString& strPath);
    // The same from the file's bytes.
    bool LoadBytes(const char* pBytes, size_t nBytes);
    // Frees the entities and restores the defaults.
    void Clear();

    // The entities in file order; nullptr when there is none.
    const DxfEntity* Entities() const { return m_entities.empty() ? nullptr : m_entities.data(); }

    double m_dDimAltF = 1.0;
    int m_nUnitCode = 4;
    int m_nEntityCount = 0;
    double m_dExtents[4] = {0.0, 0.0, 0.0, 0.0}; // EXTMIN y, EXTMIN x, EXTMAX y, EXTMAX x

private:
    std::vector<DxfEntity> m_entities;
};
