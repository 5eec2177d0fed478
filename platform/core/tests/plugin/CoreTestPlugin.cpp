// A tiny library that the module tests load as "CoreTestPlugin.dll".
extern "C" int CoreTestPluginAnswer()
{
    return 42;
}

// The stdcall-decorated alias "_CoreTestPluginAnswer@0", in the form ELF can carry.
extern "C" int _CoreTestPluginAnswer_0()
{
    return 43;
}
