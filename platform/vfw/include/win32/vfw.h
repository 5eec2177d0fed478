// Video for Windows subset: AVIFile streams for writing movies, the installable-compressor
// list and the compressor choice, and DrawDib.
//
// Movies: AVIFileOpenW creates the file; one video stream per file; AVIMakeCompressedStream
// puts a compressor in front of it ("full frames" when the handler is 0 or 'DIB ', Motion JPEG
// for 'MJPG'). Frames are written at stream positions that only grow; positions skipped by a
// write stay empty frames (zero-length chunks that players show as a repeat of the previous
// frame). The file is finished when its last reference goes (streams hold a reference to
// their file): a RIFF AVI whose first part is readable as plain AVI 1.0 (hdrl, movi, idx1) and
// which continues in 'AVIX' parts with the extended indexes past 1 GB, so that no RIFF size
// field can overflow.
//
// Objects are bound to one thread at a time; their reference counts are thread-safe.
#pragma once

#include "win32/file.h"
#include "win32/gdi_bitmap.h"
#include "win32/hresult.h"
#include "win32/types.h"

typedef struct HWND__* HWND;

typedef GUID CLSID;
typedef CLSID* LPCLSID;

typedef DWORD FOURCC;
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                                             \
    ((DWORD)(BYTE)(ch0) | ((DWORD)(BYTE)(ch1) << 8) | ((DWORD)(BYTE)(ch2) << 16) |                 \
     ((DWORD)(BYTE)(ch3) << 24))

#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define ICTYPE_VIDEO mmioFOURCC('v', 'i', 'd', 'c')
// The handler of uncompressed frames, as the compressor choice reports "full frames".
#define comptypeDIB mmioFOURCC('D', 'I', 'B', ' ')

// AVIFile errors: MAKE_AVIERR(n) = 0x80044000 + n.
#define MAKE_AVIERR(error) ((HRESULT)(0x80044000u + (error)))
#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_INTERNAL MAKE_AVIERR(104)
#define AVIERR_BADFLAGS MAKE_AVIERR(105)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADSIZE MAKE_AVIERR(107)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEWRITE MAKE_AVIERR(110)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_COMPRESSOR MAKE_AVIERR(112)
#define AVIERR_NOCOMPRESSOR MAKE_AVIERR(113)
#define AVIERR_READONLY MAKE_AVIERR(114)
#define AVIERR_NODATA MAKE_AVIERR(115)
#define AVIERR_BUFFERTOOSMALL MAKE_AVIERR(116)
#define AVIERR_CANTCOMPRESS MAKE_AVIERR(117)
#define AVIERR_USERABORT MAKE_AVIERR(198)
#define AVIERR_ERROR MAKE_AVIERR(199)

// AVIStreamWrite flags.
#define AVIIF_LIST 0x00000001u
#define AVIIF_KEYFRAME 0x00000010u
#define AVIIF_NOTIME 0x00000100u

// AVICOMPRESSOPTIONS flags.
#define AVICOMPRESSF_INTERLEAVE 0x00000001u
#define AVICOMPRESSF_DATARATE 0x00000002u
#define AVICOMPRESSF_KEYFRAMES 0x00000004u
#define AVICOMPRESSF_VALID 0x00000008u

// File information flags and capabilities.
#define AVIFILEINFO_HASINDEX 0x00000010u
#define AVIFILEINFO_MUSTUSEINDEX 0x00000020u
#define AVIFILEINFO_ISINTERLEAVED 0x00000100u
#define AVIFILECAPS_CANREAD 0x00000001u
#define AVIFILECAPS_CANWRITE 0x00000002u
#define AVIFILECAPS_ALLKEYFRAMES 0x00000010u
#define AVIFILECAPS_NOCOMPRESSION 0x00000020u

// The largest frame width and height a video stream takes (its frame rectangle is stored in
// 16-bit fields).
#define AVI_MAX_FRAME_DIMENSION 32767
// The largest gap one write may leave: a write more than this many positions past the end of
// the stream is refused (AVIERR_BADPARAM), so that a wrong position cannot fill the disk with
// empty frames.
#define AVI_MAX_POSITION_GAP (1 << 20)

typedef struct _AVISTREAMINFOW {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate; // frames per second = dwRate / dwScale
    DWORD dwStart;
    DWORD dwLength; // positions, empty ones included
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality; // 0..10000, or (DWORD)-1 for the default
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    WCHAR szName[64];
} AVISTREAMINFOW, *LPAVISTREAMINFOW;

typedef struct _AVIFILEINFOW {
    DWORD dwMaxBytesPerSec;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwStreams;
    // The size of the largest chunk written so far, the buffer a reader of the file needs (the
    // main header holds the same value). A stream's own suggested size (AVISTREAMINFOW) is the
    // one it was created with, raised to its largest chunk.
    DWORD dwSuggestedBufferSize;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwLength;
    DWORD dwEditCount;
    WCHAR szFileType[64];
} AVIFILEINFOW, *LPAVIFILEINFOW;

typedef struct _AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality; // 1..10000; 0 or (DWORD)-1 leaves the stream's own quality in effect
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
} AVICOMPRESSOPTIONS, *LPAVICOMPRESSOPTIONS;

// The stream and file objects. Release frees an object with its last reference.
struct IAVIStream {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Info(AVISTREAMINFOW* psi, LONG lSize) = 0;
    virtual HRESULT SetFormat(LONG lPos, LPVOID lpFormat, LONG cbFormat) = 0;
    virtual HRESULT Write(LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer, DWORD dwFlags,
                          LONG* plSampWritten, LONG* plBytesWritten) = 0;
    virtual HRESULT SetInfo(AVISTREAMINFOW* lpInfo, LONG cbInfo) = 0;

protected:
    virtual ~IAVIStream() = default;
};

struct IAVIFile {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Info(AVIFILEINFOW* pfi, LONG lSize) = 0;
    virtual HRESULT CreateStream(IAVIStream** ppStream, AVISTREAMINFOW* psi) = 0;

protected:
    virtual ~IAVIFile() = default;
};

typedef IAVIFile* PAVIFILE;
typedef IAVIStream* PAVISTREAM;

// Counted uses of the library; the functions below work with or without them.
void AVIFileInit();
void AVIFileExit();

// Only uMode OF_WRITE | OF_CREATE (creates or truncates the file at once) is supported;
// other modes give AVIERR_UNSUPPORTED. lpHandler is ignored. AVIERR_FILEOPEN when the file
// cannot be created.
HRESULT AVIFileOpenW(PAVIFILE* ppfile, LPCWSTR szFile, UINT uMode, LPCLSID lpHandler);
ULONG AVIFileAddRef(PAVIFILE pfile);
ULONG AVIFileRelease(PAVIFILE pfile);
HRESULT AVIFileInfoW(PAVIFILE pfile, LPAVIFILEINFOW pfi, LONG lSize);
// One video stream ("vids") per file, rate and scale above 0; AVIERR_UNSUPPORTED for a second
// stream or another type, AVIERR_BADPARAM for a rate of 0.
HRESULT AVIFileCreateStreamW(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFOW* psi);

ULONG AVIStreamAddRef(PAVISTREAM pavi);
ULONG AVIStreamRelease(PAVISTREAM pavi);
HRESULT AVIStreamInfoW(PAVISTREAM pavi, LPAVISTREAMINFOW psi, LONG lSize);
// lpFormat is a BITMAPINFOHEADER (with its colour table for 8-bit frames). The format is fixed
// by the first write; AVIERR_UNSUPPORTED afterwards.
HRESULT AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat);
// Writes one frame at position lStart (-1: at the end). lStart below the stream's length gives
// AVIERR_BADPARAM. On a compressed stream the buffer holds a frame in the input format and
// must hold the whole of it (AVIERR_BUFFERTOOSMALL otherwise).
HRESULT AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer, LONG cbBuffer,
                       DWORD dwFlags, LONG* plSampWritten, LONG* plBytesWritten);

// Changes the stream's rate and scale (dwRate / dwScale samples per second) until the file is
// finished; the headers are written with them. The other fields are kept. AVIERR_BADPARAM for
// a rate or scale of 0 or a record smaller than AVISTREAMINFOW. A compressed stream passes the
// change on to its source.
HRESULT EditStreamSetInfoW(PAVISTREAM pavi, LPAVISTREAMINFOW lpInfo, LONG cbInfo);

// A stream that compresses every frame written to it with lpOptions->fccHandler and writes
// the result to psSource; it holds a reference to psSource. AVIERR_NOCOMPRESSOR for a handler
// that is not installed. pclsidHandler is ignored.
HRESULT AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                AVICOMPRESSOPTIONS* lpOptions, CLSID* pclsidHandler);

#define AVIFileOpen AVIFileOpenW
#define AVIFileInfo AVIFileInfoW
#define AVIFileCreateStream AVIFileCreateStreamW
#define AVIStreamInfo AVIStreamInfoW
#define EditStreamSetInfo EditStreamSetInfoW
#define AVISTREAMINFO AVISTREAMINFOW
#define AVIFILEINFO AVIFILEINFOW

// Installable compressors.
typedef struct HIC__* HIC;

#define ICMODE_COMPRESS 1
#define ICMODE_DECOMPRESS 2
#define ICMODE_QUERY 4

#define ICERR_OK 0L
#define ICERR_UNSUPPORTED (-1L)
#define ICERR_BADFORMAT (-2L)
#define ICERR_MEMORY (-3L)
#define ICERR_INTERNAL (-4L)
#define ICERR_BADPARAM (-6L)
#define ICERR_BADSIZE (-7L)
#define ICERR_BADHANDLE (-8L)

#define ICQUALITY_LOW 0
#define ICQUALITY_HIGH 10000
#define ICQUALITY_DEFAULT (-1)

#define VIDCF_QUALITY 0x0001u
#define VIDCF_CRUNCH 0x0002u
#define VIDCF_TEMPORAL 0x0004u
#define VIDCF_COMPRESSFRAMES 0x0008u
#define VIDCF_DRAW 0x0010u
#define VIDCF_FASTTEMPORALC 0x0020u
#define VIDCF_FASTTEMPORALD 0x0080u

typedef struct {
    DWORD dwSize;
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwVersion;
    DWORD dwVersionICM;
    WCHAR szName[16];
    WCHAR szDescription[128];
    WCHAR szDriver[128];
} ICINFO;

// fccHandler below the number of installed compressors enumerates them by index; otherwise it
// names one (case-insensitively). FALSE when there is no such compressor. fccType 0 or
// ICTYPE_VIDEO.
BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* lpicinfo);
// nullptr when the handler names no installed compressor.
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode);
LRESULT ICClose(HIC hic);
// Copies at most cb bytes of the compressor's ICINFO; returns the bytes copied, 0 for a bad
// handle.
LRESULT ICGetInfo(HIC hic, ICINFO* picinfo, DWORD cb);

// Frame compression through a compressor opened with ICMODE_COMPRESS.
// ICERR_OK when the compressor takes frames of lpbiInput (lpbiOutput is not examined);
// ICERR_BADFORMAT otherwise, ICERR_BADHANDLE for a handle that is not open.
LRESULT ICCompressQuery(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
// lpbiOutput null: the bytes of the output format; otherwise writes the format of compressed
// frames of lpbiInput there and returns ICERR_OK (ICERR_BADFORMAT for an input it does not
// take).
LRESULT ICCompressGetFormat(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
// The most bytes one compressed frame of lpbiInput takes; 0 for a bad handle or input.
DWORD ICCompressGetSize(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressBegin(HIC hic, LPBITMAPINFOHEADER lpbiInput, LPBITMAPINFOHEADER lpbiOutput);
LRESULT ICCompressEnd(HIC hic);
// Compresses one frame (lpBits, in the layout of lpbiInput) into lpData, which has room for
// lpbiOutput->biSizeImage bytes on entry; on ICERR_OK biSizeImage holds the compressed size and
// *lpdwFlags (when given) AVIIF_KEYFRAME. dwQuality 1..10000 (others: the default). A frame
// that does not fit leaves the buffer and biSizeImage as they were: ICERR_BADSIZE.
LRESULT ICCompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiOutput, LPVOID lpData,
                   LPBITMAPINFOHEADER lpbiInput, LPVOID lpBits, LPDWORD lpckid, LPDWORD lpdwFlags,
                   LONG lFrameNum, DWORD dwFrameSize, DWORD dwQuality, LPBITMAPINFOHEADER lpbiPrev,
                   LPVOID lpPrev);

// The compressor settings that the choice fills in.
#define ICMF_COMPVARS_VALID 0x00000001u
typedef struct {
    LONG cbSize;
    DWORD dwFlags;
    HIC hic;
    DWORD fccType;
    DWORD fccHandler;
    LPBITMAPINFO lpbiIn;
    LPBITMAPINFO lpbiOut;
    LPVOID lpBitsOut;
    LPVOID lpBitsPrev;
    LONG lFrame;
    LONG lKey;
    LONG lDataRate;
    LONG lQ;
    LONG lKeyCount;
    LPVOID lpState;
    LONG cbState;
} COMPVARS, *PCOMPVARS;

#define ICMF_CHOOSE_KEYFRAME 0x0001u
#define ICMF_CHOOSE_DATARATE 0x0002u
#define ICMF_CHOOSE_PREVIEW 0x0004u
#define ICMF_CHOOSE_ALLCOMPRESSORS 0x0008u

// Lets the user choose a compressor for frames of the format pvIn (a BITMAPINFO, may be null).
// The choice is made by the hook of vfw/CompressorChoice.h; without one, the first installed
// compressor that takes pvIn is chosen, or full frames (comptypeDIB) when none does. On TRUE,
// pc holds the chosen handler (fccHandler, fccType ICTYPE_VIDEO), an open compressor in hic
// (nullptr for full frames), lQ, lKey and ICMF_COMPVARS_VALID; FALSE when the choice was
// cancelled (pc unchanged), when the chosen handler names no compressor, or pc is null.
// pc->cbSize is not checked (callers fill in the size of their own build). lpszTitle is passed
// to the hook; lpData is ignored.
BOOL ICCompressorChoose(HWND hwnd, UINT uiFlags, LPVOID pvIn, LPVOID lpData, PCOMPVARS pc,
                        LPCSTR lpszTitle);
// Closes pc->hic and clears it.
void ICCompressorFree(PCOMPVARS pc);

// DrawDib: drawing DIBs into a DC, over StretchDIBits.
typedef HANDLE HDRAWDIB;

#define DDF_UPDATE 0x0002u
#define DDF_SAME_HDC 0x0004u
#define DDF_SAME_DRAW 0x0008u
#define DDF_DONTDRAW 0x0010u
#define DDF_ANIMATE 0x0020u
#define DDF_BUFFER 0x0040u
#define DDF_JUSTDRAWIT 0x0080u
#define DDF_FULLSCREEN 0x0100u
#define DDF_BACKGROUNDPAL 0x0200u
#define DDF_NOTKEYFRAME 0x0400u
#define DDF_HURRYUP 0x0800u
#define DDF_HALFTONE 0x1000u

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// Draws the source rectangle of the DIB (lpbi: header and colour table; lpBits: the pixels)
// into the destination rectangle of hdc, stretching as needed. Source coordinates count from
// the top of the picture, whichever the row order in memory. dxSrc or dySrc -1 take the
// picture's width or height; dxDst or dyDst -1 take the source's. DDF_DONTDRAW draws nothing;
// the other flags are accepted and have no effect here. FALSE for a bad handle or DIB.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst,
                 LPBITMAPINFOHEADER lpbi, LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc,
                 UINT wFlags);
