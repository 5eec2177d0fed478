// A tiny library that the module tests load as "CoreTestPlugin.dll".
extern "C" int CoreTestPluginAnswer()
{
    return 42;
}
