// The seam through which a layer that owns the per-user runtime folder makes named kernel
// objects visible to the user's other processes (the single-instance mutex).
#pragma once

#include <memory>
#include <string>

namespace platform::core {

// Called when a process creates a named object that it did not have yet. Returns a holder that
// keeps the name claimed for as long as the object lives (nullptr for none), and sets
// *existsElsewhere when another process of the user already holds the name.
using CrossProcessNameHook = std::shared_ptr<void> (*)(const std::wstring& name,
                                                       bool* existsElsewhere);

// Installs the hook (nullptr removes it). Thread-safe.
void SetCrossProcessNameHook(CrossProcessNameHook hook);

} // namespace platform::core
