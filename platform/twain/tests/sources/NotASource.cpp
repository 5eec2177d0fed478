// A library with the extension of a data source but without DS_Entry: the manager skips it.
extern "C" __attribute__((visibility("default"))) int NotASourceAnswer();

int NotASourceAnswer()
{
    return 7;
}
