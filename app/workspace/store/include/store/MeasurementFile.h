// The measurement file ("qmmk"): one picture with its measurement objects and counter kinds,
// and the object-list block that the history store writes on its own as "~TEntityList".
//
// The file is the picture block immediately followed by the object-list block; there is no
// signature, version or trailer. Numbers are little-endian: an int is 32-bit signed. Offsets:
//
// Picture block (from the start of the file):
// | offset | size | field                                                                 |
// |--------|------|-----------------------------------------------------------------------|
// | 0      | 4    | picture type (1 BMP, 2 JPEG, 3 TIFF, 0 any other)                     |
// | 4      | 4    | width in pixels                                                       |
// | 8      | 4    | height in pixels                                                      |
// | 12     | 4    | pixel byte count n = ((bpp x width + 31) / 32) x 4 x height           |
// | 16     | 4    | bits per pixel                                                        |
// | 20     | n    | pixel rows, bottom row first, each padded to 4 bytes (24-bit: B, G, R) |
//
// Object-list block (from its start; in the file at 20 + n):
// | offset | size    | field                                                              |
// |--------|---------|--------------------------------------------------------------------|
// | 0      | 4       | object count N                                                     |
// | 4      | entries | N x (int type code, then the object's record, CLObjectRecord.h)     |
// | +0     | 4       | counter-kind count K                                               |
// | +4     | 20 K    | K x (color, count, nextIndex, size, type), five ints each           |
//
// Reading treats the file as outside input. Before anything is allocated for it, every value
// is checked against the bytes that remain and against these limits:
// - picture: width and height 0..kMaxPictureSide; bits per pixel 8 or 24 (an empty picture
//   is all zeros); n equal to the value computed from width, height and depth, at most
//   kMaxPictureBytes and at most the bytes that remain;
// - objects: 0 <= N <= kMaxObjectCount and N x kMinObjectEntryBytes within the bytes that
//   remain; every type code one that has a reader (2..23 except 19), and the type code in the
//   object's own record one that the same class reads (2 and 3 are both lines), since the
//   writer writes the record's code in front of the object: a record of another class would
//   be saved into a file that no longer loads;
// - counter kinds: 0 <= K <= kMaxCounterKinds and K x 20 within the bytes that remain.
// A value outside them, an unknown or mismatched type code, or a block that ends early makes
// the reader throw the class library's CArchiveException, naming the archive's file (endOfFile
// when the data ends or a count needs more bytes than remain, badClass for a type code without
// a reader or a record of another class, badSchema for a picture header or a count that breaks
// a limit); a failure inside an object entry is a CObjectEntryException, which also names the
// entry. File failures pass through as CFileException. A read that throws leaves the caller's
// picture, lists and counters as they were.
//
// Thread context: bound to the thread that owns the canvas.
#pragma once

#include "store/CounterKind.h"
#include "store/SerialCounters.h"

#include "cximage/CxImage.h"
#include "mfc/CArchive.h"
#include "mfc/CList.h"
#include "mfc/CString.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace measurementfile {

inline constexpr size_t PICTURE_TYPE_OFFSET = 0;
inline constexpr size_t WIDTH_OFFSET = 4;
inline constexpr size_t HEIGHT_OFFSET = 8;
inline constexpr size_t BYTE_COUNT_OFFSET = 12;
inline constexpr size_t BPP_OFFSET = 16;
inline constexpr size_t PIXELS_OFFSET = 20;
inline constexpr size_t COUNTER_KIND_SIZE = 20;

// Most objects a list may hold.
inline constexpr int kMaxObjectCount = 1 << 20;
// Fewest bytes an object entry can take: its type code and the fixed head of the record.
inline constexpr size_t kMinObjectEntryBytes = 4 + 68;
// Most counter kinds a list may hold.
inline constexpr int kMaxCounterKinds = 1 << 16;

// The pixel byte count the picture block stores for a picture of that geometry, computed in
// unsigned arithmetic as the file defines it.
unsigned int PixelByteCount(unsigned int width, unsigned int height, unsigned int bpp);

} // namespace measurementfile

// The archive exception of an object-list read that failed inside one object entry: its
// message names the file and the entry ("object 3 of 5").
class CObjectEntryException : public CArchiveException {
public:
    CObjectEntryException(int cause, LPCWSTR lpszFileName, int nIndex, int nCount);
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    int m_nIndex; // from 0, in file order
    int m_nCount; // the entries of the list
};

// Writes or reads the picture block, choosing by ar.IsLoading(). Storing writes the picture
// (an empty picture as five zero ints) and imageType. Loading replaces the picture by the one
// read and sets imageType to the stored picture type, only once the whole block has been read.
void SerializePictureBlock(CArchive& ar, CxImage& picture, int& imageType);

// Writes or reads the object-list block, choosing by ar.IsLoading(). objects holds CCLObject
// pointers, front to back; kinds are the counter kinds in order. Storing writes every object
// behind its own type code and every counter kind. Loading resets counters, builds each
// object with the class that reads its type code, appends the objects and the kinds at the
// ends of the lists (which it does not empty) and counts the objects per kind into counters.
// The lists own what is appended: the caller deletes the objects and the kinds.
void SerializeObjectList(CArchive& ar, CObList& objects, std::vector<CounterKind*>& kinds,
                         SerialCounters& counters);

// The archive buffer of a measurement file's save and load: large enough that a file of many
// objects costs few calls to the system.
constexpr int kMeasurementArchiveBuffer = 64 * 1024;

// Saves a file so that a failed save never destroys the file that was there: writer fills a
// storing archive (kMeasurementArchiveBuffer) on a new temporary file in the same folder as path
// (".<name>.<number>.tmp"); the temporary is flushed to disk and renamed over path, keeping
// the old file's permissions. On any failure the temporary is removed, the old file is left as
// it was, and the exception is thrown on: the writer's own, or a CFileException for the
// temporary or the rename; a file or archive exception names path, not the temporary.
// Temporaries of path that an earlier save left behind (it was killed) are removed first: only
// regular files of this user named by that pattern, and none that a save in progress holds
// (each save holds a lock on its temporary while it writes).
void SaveMeasurementFileAtomically(const CString& path,
                                   const std::function<void(CArchive&)>& writer);

// The same scheme for a writer that saves by path: write gets the temporary's path and returns
// whether it wrote the file completely; only then is the temporary renamed over path. FALSE,
// with the old file as it was and no temporary left, when the temporary cannot be made, write
// fails or the rename fails.
BOOL SaveFileThroughTemporary(const CString& path,
                              const std::function<bool(const CString& temporary)>& write);
