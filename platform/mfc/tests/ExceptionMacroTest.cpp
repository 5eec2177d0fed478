// The exception classes and the TRY/CATCH macros: which handler runs, who frees the exception.
#include "mfc/CException.h"

#include "win32/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts live instances, to show which exceptions the macros free.
class CCountedException : public CFileException {
public:
    // Every construction adds one and every destruction takes one away, so s_nLive is the number
    // of objects not yet freed. The destructor is virtual, so a delete through a CException
    // pointer is counted too.
    explicit CCountedException(int cause) : CFileException(cause) { ++s_nLive; }
    ~CCountedException() override { --s_nLive; }
    static int s_nLive;
};
// The tests compare this with fixed numbers, not with a value saved at their start, so each of
// them has to leave it at 0 for the next.
int CCountedException::s_nLive = 0;

[[noreturn]] void ThrowCounted(int cause)
{
    // What travels is a pointer to a heap object. Unwinding doesn't free it; whoever catches it
    // has to.
    throw new CCountedException(cause);
}

TEST(ExceptionMacros, HandlerOfTheThrownClassRunsAndTheBlockFreesIt)
{
    // Both start values differ from what is expected, so a block that runs no handler fails the
    // checks below.
    int handler = 0;
    int cause = -1;
    TRY
    {
        ThrowCounted(CFileException::diskFull);
    }
    // CArchiveException is a sibling of CFileException, not a base, so this handler has to be
    // passed over although it comes first.
    CATCH(CArchiveException, e)
    {
        handler = 1;
        (void)e;
    }
    // Matches through the base class: the object thrown is a CCountedException.
    AND_CATCH(CFileException, e)
    {
        handler = 2;
        // Copied out because e is gone once the block ends.
        cause = e->m_cause;
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    }
    END_CATCH
    EXPECT_EQ(handler, 2);
    EXPECT_EQ(cause, CFileException::diskFull);
    // Can only be checked after END_CATCH: inside the handler the object is still alive and the
    // count is 1.
    EXPECT_EQ(CCountedException::s_nLive, 0);
}

TEST(ExceptionMacros, DeleteInsideTheHandlerIsNotAFreeTwice)
{
    TRY
    {
        ThrowCounted(CFileException::badSeek);
    }
    CATCH_ALL(e)
    {
        // Takes the count from 1 to 0. The block must then leave e alone, as a second destructor
        // run would make it -1.
        e->Delete();
    }
    END_CATCH_ALL
    EXPECT_EQ(CCountedException::s_nLive, 0);

    // Plain C++ handlers own what they catch.
    try {
        AfxThrowArchiveException(CArchiveException::badIndex);
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
        // No macro frees the exception here, so the handler must. Delete is used instead of a
        // plain delete because it respects m_bAutoDelete.
        e->Delete();
    }
}

TEST(ExceptionMacros, ThrowLastAndThrowPassTheSameExceptionOutward)
{
    // THROW_LAST passes on the exception being handled, while THROW(e) starts a new throw with the
    // same pointer. Both leave the inner handler early, and neither may free the object on the
    // way.
    for (bool bThrowLast : {true, false}) {
        // These are compared only as addresses after the blocks; by then the object is freed and
        // must not be read through them.
        CException* pInner = nullptr;
        CException* pOuter = nullptr;
        TRY{TRY{ThrowCounted(CFileException::hardIO);
    }
    CATCH(CFileException, e)
    {
        pInner = e;
        if (bThrowLast)
            THROW_LAST();
        THROW(e);
    }
    END_CATCH
}
CATCH(CFileException, e)
{
    pOuter = e;
    // The inner block has been left by now. A count of 0 would mean that it freed the exception it
    // passed on, and 2 that the outer handler got a copy.
    EXPECT_EQ(CCountedException::s_nLive, 1) << "freed while still thrown";
    EXPECT_EQ(e->m_cause, CFileException::hardIO);
}
END_CATCH
EXPECT_EQ(pOuter, pInner);
// The outer block is the one that frees. The second round also relies on this, since it expects a
// count of exactly 1.
EXPECT_EQ(CCountedException::s_nLive, 0);
} // namespace
}

TEST(ExceptionMacros, AnUnhandledClassPassesThroughAndReturnsFreeTheCaughtOne)
{
    // The return inside the handler jumps over END_CATCH, so the exception has to be freed by
    // leaving the scope. The lambda gives that return a function of its own to leave.
    auto returnsFromHandler = []() -> int {
        TRY
        {
            ThrowCounted(CFileException::endOfFile);
        }
        CATCH(CFileException, e)
        {
            // The cause is read into the return value before the scope is left and e freed.
            return e->m_cause;
        }
        END_CATCH
        return -1;
    };
    EXPECT_EQ(returnsFromHandler(), CFileException::endOfFile);
    EXPECT_EQ(CCountedException::s_nLive, 0);

    bool bOuterCaught = false;
    try {
        // No handler here fits CNotSupportedException, so the block must neither swallow nor free
        // it; the C++ handler outside receives it intact and deletes it.
        TRY
        {
            AfxThrowNotSupportedException();
        }
        CATCH(CFileException, e)
        {
            ADD_FAILURE() << "wrong handler";
            (void)e;
        }
        END_CATCH
    } catch (CNotSupportedException* e) {
        bOuterCaught = true;
        e->Delete();
    }
    EXPECT_TRUE(bOuterCaught);
}

TEST(ExceptionMacros, MemoryExceptionIsStaticAndSurvivesDelete)
{
    CMemoryException* pFirst = nullptr;
    // Two rounds are needed: the first remembers the address, and the second shows that the same
    // object is thrown again after a Delete.
    for (int i = 0; i < 2; ++i) {
        TRY
        {
            AfxThrowMemoryException();
        }
        CATCH(CMemoryException, e)
        {
            EXPECT_FALSE(e->m_bAutoDelete);
            if (pFirst == nullptr)
                pFirst = e;
            EXPECT_EQ(e, pFirst);
            e->Delete();
        }
        END_CATCH
    }
    wchar_t szText[64];
    // Reading through pFirst after two Delete calls is valid only because the object is never
    // freed.
    EXPECT_TRUE(pFirst->GetErrorMessage(szText, 64));
    EXPECT_STREQ(szText, L"Out of memory.");
}

TEST(Exceptions, MessagesNameTheFileAndAreCutToTheBuffer)
{
    CFileException fileError(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"/tmp/a.qmmk");
    wchar_t szText[128];
    // A value other than 0, so that the check shows the call wrote to it.
    UINT nHelp = 7;
    ASSERT_TRUE(fileError.GetErrorMessage(szText, 128, &nHelp));
    EXPECT_EQ(nHelp, 0u);
    EXPECT_NE(std::wstring(szText).find(L"/tmp/a.qmmk"), std::wstring::npos) << szText;

    // Filled without a terminator: a length of 5 means five characters of the message plus the
    // zero that GetErrorMessage must put in the sixth place.
    wchar_t szShort[6] = {L'x', L'x', L'x', L'x', L'x', L'x'};
    ASSERT_TRUE(fileError.GetErrorMessage(szShort, 6));
    EXPECT_EQ(std::wstring(szShort).size(), 5u);

    CArchiveException archiveError(CArchiveException::endOfFile, L"~TEntityList");
    ASSERT_TRUE(archiveError.GetErrorMessage(szText, 128));
    EXPECT_NE(std::wstring(szText).find(L"~TEntityList"), std::wstring::npos) << szText;

    CException plain;
    // szText still holds the archive message, so the empty string below shows that a failing call
    // clears the buffer.
    EXPECT_FALSE(plain.GetErrorMessage(szText, 128));
    EXPECT_STREQ(szText, L"");
    EXPECT_EQ(archiveError.ReportError(), 1); // IDOK
}

TEST(Exceptions, OsErrorsMapToFileCauses)
{
    struct Case {
        LONG error;
        int cause;
    };
    // Several system errors share one cause: a missing path and an overlong name are both badPath,
    // and an existing file counts as accessDenied.
    const Case cases[] = {
        {NO_ERROR, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_GEN_FAILURE, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_INVALID_PARAMETER, CFileException::generic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;

    try {
        CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, L"busy.bmp");
        ADD_FAILURE() << "nothing thrown";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        // The system code is kept beside the cause because the mapping to causes can't be
        // reversed.
        EXPECT_EQ(e->m_lOsError, ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(e->m_strFileName == L"busy.bmp");
        e->Delete();
    }
}

} // namespace
