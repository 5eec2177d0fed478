// The measurement file's two blocks: golden bytes from the layout, and damaged files (cut at
// every byte, huge or negative counts and sizes, unknown type codes) that fail cleanly and
// leave the caller's picture and lists as they were.
#include "StoreTestSupport.h"

#include "store/MeasurementFile.h"

#include "CLObjectType.h"
#include "mfc/CFile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

using storetest::Bytes;
using storetest::OwnedLists;

// Writes the picture block and then the object list, the same order in which LoadFile reads them.
// The blocks follow each other without a separator, so both functions have to change together.
void StoreFile(CArchive& ar, CxImage& picture, int imageType, OwnedLists& lists)
{
    SerialCounters counters;
    SerializePictureBlock(ar, picture, imageType);
    SerializeObjectList(ar, lists.objects, lists.kinds, counters);
}

// Reads a whole file into the outputs; -1 on success, else the archive exception's cause
// (100 + cause for a file exception).
int LoadFile(const std::string& bytes, CxImage& picture, int& imageType, OwnedLists& lists,
             SerialCounters& counters)
{
    try {
        // Both blocks are read in one call, so a failure in the object list comes after the
        // picture block has already been handed to the caller.
        storetest::Load(bytes, [&](CArchive& ar) {
            SerializePictureBlock(ar, picture, imageType);
            SerializeObjectList(ar, lists.objects, lists.kinds, counters);
        });
    } catch (CArchiveException* e) {
        // The cause is read before Delete, which frees the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CFileException* e) {
        // Archive and file exceptions number their causes independently; adding 100 keeps a file
        // cause from passing for an archive cause of the same value.
        const int cause = 100 + e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Builds the five ints, 20 bytes, that start a picture block. n is the size of the pixel data with
// row padding, passed in freely so that tests can make it disagree with the other fields.
std::string PictureHeader(int type, int width, int height, int n, int bpp)
{
    return Bytes().Int(type).Int(width).Int(height).Int(n).Int(bpp).Get();
}

TEST(MeasurementFileLayout, GoldenBytesOfAThreeByTwoPicture)
{
    CxImage picture = storetest::PatternPicture(3, 2, 24);
    OwnedLists lists;
    lists.objects.AddTail(storetest::CraftedObject(CL_LINE, 0));
    lists.AddKind(CL_COUNT_DIAMOND, RGB(1, 2, 3), 4, 5, 16);
    const std::string file =
        storetest::Store([&](CArchive& ar) { StoreFile(ar, picture, 2, lists); });

    Bytes golden;
    golden.Append(PictureHeader(2, 3, 2, 24, 24));
    // The expected bytes are built row by row: 3 pixels of 3 bytes give 9 bytes, and 3 zero bytes
    // fill the row up to a multiple of 4. Two rows of 12 make the 24 given in the header.
    for (DWORD row = 0; row < 2; ++row) {
        const BYTE* p = picture.GetBits(row);
        for (int i = 0; i < 9; ++i)
            golden.Byte(p[i]);
        golden.Byte(0).Byte(0).Byte(0); // each row padded to 12 bytes
    }
    ASSERT_EQ(golden.Get().size(), 44u); // the object-list block starts at 20 + 24
    golden.Int(1).Int(CL_LINE).Append(storetest::CraftedRecord(CL_LINE, 0));
    // The kind code comes last in the file although AddKind takes it first. RGB(1, 2, 3) is stored
    // as the int 0x00030201.
    golden.Int(1).Int(static_cast<int>(RGB(1, 2, 3))).Int(4).Int(5).Int(16).Int(CL_COUNT_DIAMOND);
    EXPECT_EQ(file, golden.Get());
    EXPECT_EQ(measurementfile::PixelByteCount(3, 2, 24), 24u);
}

TEST(MeasurementFileLayout, EmptyCanvasIsAnEmptyPictureAndTwoZeroInts)
{
    CxImage picture;
    OwnedLists lists;
    const std::string file =
        storetest::Store([&](CArchive& ar) { StoreFile(ar, picture, 0, lists); });
    // Five zero ints for the picture and two zero counts for the objects and the counter kinds, 28
    // bytes in all.
    EXPECT_EQ(file, PictureHeader(0, 0, 0, 0, 0) + Bytes().Int(0).Int(0).Get());

    // Starting with a valid picture and type 7 shows that loading an empty block really clears
    // what was there.
    CxImage loaded = storetest::PatternPicture(2, 2, 24);
    int imageType = 7;
    SerialCounters counters;
    EXPECT_EQ(LoadFile(file, loaded, imageType, lists, counters), -1);
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_EQ(imageType, 0);
}

TEST(MeasurementFileLayout, PictureAndTypeSurviveALoad)
{
    // A width of 5 needs padding at both depths: 5 bytes grow to 8 at 8 bits, and 15 grow to 16 at
    // 24 bits.
    for (int bpp : {8, 24}) {
        CxImage picture = storetest::PatternPicture(5, 3, bpp);
        OwnedLists lists;
        storetest::FillEveryClass(lists);
        const std::string file =
            storetest::Store([&](CArchive& ar) { StoreFile(ar, picture, 3, lists); });
        CxImage loaded;
        int imageType = 0;
        OwnedLists loadedLists;
        SerialCounters counters;
        ASSERT_EQ(LoadFile(file, loaded, imageType, loadedLists, counters), -1);
        EXPECT_TRUE(storetest::SamePixels(loaded, picture)) << bpp;
        EXPECT_EQ(imageType, 3);
        // Storing the loaded data again and comparing the bytes covers the objects and counter
        // kinds without comparing their fields.
        EXPECT_EQ(storetest::Store([&](CArchive& ar) { StoreFile(ar, loaded, 3, loadedLists); }),
                  file);
    }
}

// A small file cut at every byte: each cut fails with an end-of-file error and changes
// nothing the caller holds.
TEST(MeasurementFileDamage, TruncationAtEveryOffsetFailsCleanly)
{
    // This picture takes 20 bytes of header and 24 of pixels, which is where the 44 below comes
    // from.
    CxImage picture = storetest::PatternPicture(3, 2, 24);
    OwnedLists lists;
    lists.objects.AddTail(storetest::CraftedObject(CL_POLYGON, 0));
    lists.objects.AddTail(storetest::CraftedObject(CL_TEXT, 1));
    lists.AddKind(CL_COUNT_CIRCLE, 255, 1, 2, 15);
    const std::string file =
        storetest::Store([&](CArchive& ar) { StoreFile(ar, picture, 1, lists); });

    // Starts with an empty file and stops one byte short of the whole one, so each length tried is
    // incomplete.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        // Differs in size from the 3 by 2 picture in the file, so a picture taken over too early
        // cannot pass for the old one.
        CxImage held = storetest::PatternPicture(4, 4, 24);
        const CxImage before(held);
        int imageType = 9;
        OwnedLists heldLists;
        heldLists.AddKind(CL_COUNT_RECT, 1, 1, 1, 1);
        SerialCounters counters;
        counters.Bump(CL_ARROW);
        EXPECT_EQ(LoadFile(file.substr(0, cut), held, imageType, heldLists, counters),
                  CArchiveException::endOfFile)
            << "cut at " << cut;
        // The picture block is complete from offset 44 on and then taken over.
        if (cut < 44) {
            EXPECT_TRUE(storetest::SamePixels(held, before)) << cut;
            EXPECT_EQ(imageType, 9) << cut;
        }
        // Holds even when the cut falls in the second object or in the counter kinds, after the
        // polygon was read in full: objects reach the caller's list together or not at all.
        EXPECT_EQ(heldLists.objects.GetCount(), 0) << cut;
        // The one entry is the CL_COUNT_RECT kind added before the load.
        EXPECT_EQ(heldLists.kinds.size(), 1u) << cut;
        // The arrow was counted once before the load and the file has no arrow, so a 0 would mean
        // that the failed load had reset the counters.
        EXPECT_EQ(counters.Get(CL_ARROW), 1) << cut;
    }
}

struct DamageCase {
    const char* name;
    std::string bytes;
    int cause;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

// A valid picture block of 24 bytes: the 20-byte header, then one 24-bit pixel whose 3 bytes are
// padded to 4. Cases that damage the object list begin with it so that the reader gets that far.
std::string GoodPicture()
{
    return PictureHeader(1, 1, 1, 4, 24) + Bytes().Int(0x00112233).Get();
}

// An object list with one entry and no counter kinds. The record is a well-formed line whatever
// nType says, which leaves the entry's type code as the thing under test.
std::string OneEntry(int nType)
{
    return Bytes().Int(1).Int(nType).Append(storetest::CraftedRecord(CL_LINE, 0)).Int(0).Get();
}

// The message of a file that fails to load names the file and, for a failure inside an object
// entry, which entry it is.
TEST(MeasurementFileDamage, TheMessageNamesTheFileAndTheObject)
{
    std::string angle = storetest::CraftedRecord(CL_ANGLE4POINT, 2);
    const int nCircle = CL_CIRCLE;
    // The entry still announces CL_ANGLE4POINT while the record inside now says CL_CIRCLE, so the
    // mismatch appears in the third object and not before.
    std::memcpy(angle.data() + 4, &nCircle, 4); // the record's own type code
    const std::string entries = Bytes()
                                    .Int(CL_LINE)
                                    .Append(storetest::CraftedRecord(CL_LINE, 0))
                                    .Int(CL_TEXT)
                                    .Append(storetest::CraftedRecord(CL_TEXT, 1))
                                    .Int(CL_ANGLE4POINT)
                                    .Append(angle)
                                    .Get();
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* entry; // in the message, or null for none
    };
    // Dropping the last 9 bytes in the second case cuts into the third record, so the first two
    // objects load and the message must say 3 of 3. In the last case a 2 by 2 picture needs 16
    // bytes but claims 5, which fails before any object is reached.
    const Case cases[] = {
        {"a record of another class", GoodPicture() + Bytes().Int(3).Append(entries).Int(0).Get(),
         L"(object 3 of 3)"},
        {"a file that ends inside an object",
         GoodPicture() + Bytes().Int(3).Get() + entries.substr(0, entries.size() - 9),
         L"(object 3 of 3)"},
        {"a picture header that breaks a limit", PictureHeader(1, 2, 2, 5, 24) + entries, nullptr},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const std::wstring path = dir.WriteFile("damaged.qmmk", c.bytes);
        CString strMessage;
        try {
            // A real file on disk is used here, since the message has to contain its path.
            CFile file(path.c_str(), CFile::modeRead | CFile::shareExclusive);
            CArchive ar(&file, CArchive::load, 4096);
            CxImage picture;
            int imageType = 0;
            OwnedLists lists;
            SerialCounters counters;
            SerializePictureBlock(ar, picture, imageType);
            SerializeObjectList(ar, lists.objects, lists.kinds, counters);
        } catch (CException* e) {
            WCHAR szMessage[512] = {};
            e->GetErrorMessage(szMessage, 512);
            strMessage = szMessage;
            e->Delete();
        }
        // If nothing was thrown the message is empty, Find returns -1 and the case fails here.
        EXPECT_GE(strMessage.Find(path.c_str()), 0) << c.what;
        if (c.entry != nullptr)
            EXPECT_GE(strMessage.Find(c.entry), 0) << c.what;
        else
            EXPECT_LT(strMessage.Find(L"(object"), 0) << c.what;
    }
}

// Pairs each damaged file with the cause it must raise: badSchema for a header or count that
// breaks a rule, endOfFile for plausible values with too little data behind them, badClass for a
// type code that is not accepted.
std::vector<DamageCase> DamageCases()
{
    const int eof = CArchiveException::endOfFile;
    const int schema = CArchiveException::badSchema;
    const int badClass = CArchiveException::badClass;
    // A 3 by 2 picture needs 24 bytes, so 23 and 25 are both refused. The 70000-wide row is
    // exactly 210000 bytes, so only its side breaks a limit. A 65535 by 65535 picture needs about
    // 12.9 billion bytes, more than 32 bits hold. 4096 * 4096 * 3 = 50331648 is consistent, so
    // that case fails only when the pixels are missing. A counter kind takes 20 bytes, so of the
    // 10 announced one is complete and the second hits the end.
    return {
        {"negative width", PictureHeader(1, -1, 2, 8, 24) + std::string(64, '\0'), schema},
        {"negative height", PictureHeader(1, 2, -2, 16, 24) + std::string(64, '\0'), schema},
        {"negative byte count", PictureHeader(1, 1, 1, -4, 24) + std::string(64, '\0'), schema},
        {"byte count too small", PictureHeader(1, 3, 2, 23, 24) + std::string(64, '\0'), schema},
        {"byte count too large", PictureHeader(1, 3, 2, 25, 24) + std::string(64, '\0'), schema},
        {"depth 32", PictureHeader(1, 1, 1, 4, 32) + std::string(64, '\0'), schema},
        {"depth 0 with a size", PictureHeader(1, 2, 2, 0, 0) + std::string(64, '\0'), schema},
        {"side above the limit", PictureHeader(1, 70000, 1, 210000, 24), schema},
        {"byte count wraps an int", PictureHeader(1, 65535, 65535, -1, 24), schema},
        {"picture larger than the file", PictureHeader(1, 4096, 4096, 50331648, 24), eof},
        {"huge object count", GoodPicture() + Bytes().Int(0x7FFFFFFF).Get(), schema},
        {"object count beyond the data", GoodPicture() + Bytes().Int(1000).Int(3).Get(), eof},
        {"huge counter-kind count", GoodPicture() + Bytes().Int(0).Int(0x40000000).Get(), schema},
        {"counter kinds beyond the data",
         GoodPicture() + Bytes().Int(0).Int(10).Append(std::string(20, '\0')).Get(), eof},
        {"type code 0", GoodPicture() + OneEntry(0), badClass},
        {"type code 1", GoodPicture() + OneEntry(CL_SCALE), badClass},
        {"type code 19", GoodPicture() + OneEntry(19), badClass},
        {"type code 24", GoodPicture() + OneEntry(24), badClass},
        {"negative type code", GoodPicture() + OneEntry(-5), badClass},
    };
}

class MeasurementFileDamageTable : public testing::TestWithParam<DamageCase> {};

TEST_P(MeasurementFileDamageTable, FailsWithItsCauseAndLeavesTheListsAlone)
{
    CxImage held = storetest::PatternPicture(2, 2, 24);
    const CxImage before(held);
    int imageType = 5;
    OwnedLists lists;
    SerialCounters counters;
    EXPECT_EQ(LoadFile(GetParam().bytes, held, imageType, lists, counters), GetParam().cause);
    // Cases that begin with GoodPicture fail in the object list, after their picture was taken
    // over, so the held picture is compared only for the others. A bare 20-byte header is shorter
    // than a whole GoodPicture and is among those.
    if (GetParam().bytes.size() < 20 + 4 || GetParam().bytes.substr(0, 24) != GoodPicture()) {
        EXPECT_TRUE(storetest::SamePixels(held, before));
        EXPECT_EQ(imageType, 5);
    }
    // The lists stay empty in either group, whether the picture or the object list was at fault.
    EXPECT_EQ(lists.objects.GetCount(), 0);
    EXPECT_TRUE(lists.kinds.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasurementFileDamageTable, testing::ValuesIn(DamageCases()),
                         [](const testing::TestParamInfo<DamageCase>& param) {
                             // Test names may contain only letters, digits and underscores, so
                             // "depth 32" becomes "depth_32". Case names must still differ after
                             // this replacement.
                             std::string name = param.param.name;
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
