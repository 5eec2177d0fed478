// Test support of the FPGA camera classes: the register lists of their capture-settings blocks
// (the simulated cameras of a device type: ModelTestSupport.h).
#pragma once

#include "protocol/FpgaBlocks.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace pixlynx::models::test {

using Entries = std::vector<protocol::FpgaRegisterEntry>;

// The counted entries of a command-16 block.
inline Entries Counted(const protocol::FpgaRegisterList& list)
{
    return Entries(list.entries.begin(), list.entries.begin() + list.count);
}

// The register lists of the command-16 blocks among blocks, decoded in the camera's form (the
// three-byte entries by default); every block's code in codes.
inline std::vector<protocol::FpgaRegisterList>
ListsOf(const std::vector<std::array<uint8_t, 64>>& blocks, std::vector<uint8_t>* codes = nullptr,
        std::optional<protocol::FpgaRegisterList> (*decode)(std::span<const uint8_t>) =
            &protocol::DecodeFpgaSettings)
{
    std::vector<protocol::FpgaRegisterList> lists;
    for (const auto& block : blocks) {
        if (codes != nullptr) {
            codes->push_back(block[0]);
        }
        if (auto list = decode(block)) {
            lists.push_back(*list);
        }
    }
    return lists;
}

} // namespace pixlynx::models::test
