// POSITION: the opaque place of an element in a list-like collection, NULL at either end.
#pragma once

struct __POSITION {};
typedef __POSITION* POSITION;
