// From a discovery record to a camera object.
#include "CameraFactory.h"

#include "CDefaultCamera.h"
#include "ModelSupport.h"

#include "gigenet/GvcpCodec.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace netlynx {

namespace {

// Turns a discovery record into a camera in two steps: an ordered search of the model name gives a
// type id, and the id selects a creator function from one shared map. CreateCamera has the model
// classes registered before its lookup, and their way of registering leaves existing entries
// alone, so a creator set earlier through RegisterCameraClass stays in force.
struct ModelFragment {
    const char* fragment;
    DWORD typeId;
};

// Product names of the camera family. A fragment that contains another fragment of the list
// comes before it, so that a longer name is never taken for its shorter part.
constexpr ModelFragment kModelFragments[] = {
    {"ccd100hm", 0x000100B1},     {"ccd100dm", 0x020100B1},  {"ccd140hc", 0x000140B0},
    {"ccd140hm", 0x000140B1},     {"ccd140c", 0x00014000},   {"ccd140m", 0x00014001},
    {"ccd200cii", 0x00020002},    {"ccd200c", 0x00020000},   {"ccd400hc", 0x000400B0},
    {"ccd500c", 0x00050000},      {"cmos36c", 0x10003600},   {"cmos36m", 0x10003601},
    {"cmos120cg", 0x100120B2},    {"cmos120mg", 0x100120B3}, {"cmos120c", 0x10013000},
    {"cmos130mg_ni", 0x100130C3}, {"cmos130mg", 0x100130B3}, {"cmos130cg", 0x100130B2},
    {"cmos130m", 0x10013001},     {"cmos200cg", 0x100200B2}, {"cmos200mg", 0x100200B3},
    {"cmos300", 0x10030000},      {"cmos500c", 0x10050000},  {"cmos500m", 0x10050001},
    {"cmos1000m", 0x100A0001},    {"cmos1000", 0x100A0000},  {"cmos1400", 0x100E0000},
};
static_assert(std::size(kModelFragments) == 27);

std::map<DWORD, CameraCreator>& Registry()
{
    static std::map<DWORD, CameraCreator> registry;
    return registry;
}

} // namespace

DWORD MatchModelName(std::span<const BYTE, kDiscoveryRecordSize> record)
{
    // The extra zero byte ends the name even when the record's field is filled to its last byte.
    char name[gigenet::DISCOVERY_STRING_SIZE + 1] = {};
    std::memcpy(name, record.data() + gigenet::DISCOVERY_MODEL_OFFSET,
                gigenet::DISCOVERY_STRING_SIZE);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string model(name);
    for (const ModelFragment& entry : kModelFragments) {
        // "CCD200CII" contains both "ccd200cii" and "ccd200c"; the longer one stands first in the
        // list and gives 0x00020002.
        if (model.find(entry.fragment) != std::string::npos) {
            return entry.typeId;
        }
    }
    return 0;
}

void RegisterCameraClass(DWORD typeId, CameraCreator creator)
{
    Registry()[typeId] = creator;
}

void RegisterModelClass(DWORD typeId, CameraCreator creator)
{
    // emplace does nothing when the id is present, whereas the assignment in RegisterCameraClass
    // replaces the entry.
    Registry().emplace(typeId, creator);
}

IGigECamera* CreateCamera(DWORD typeId, CNIC* adapter,
                          std::span<const BYTE, kDiscoveryRecordSize> record)
{
    models::RegisterModelClasses();
    const auto it = Registry().find(typeId);
    // An id registered with a null creator also falls through to CDefaultCamera.
    if (it != Registry().end() && it->second != nullptr) {
        return it->second(adapter, record);
    }
    return new CDefaultCamera(adapter, record);
}

} // namespace netlynx
