// The GenICam description of a simulated camera.
#include "camsim/CamSimGenicam.h"

#include "gigenet/GvspCodec.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace camsim {

namespace {

// Builds the GenApi XML through which a GenICam client finds and drives the simulated camera, and
// the URL that points to it. MakeGenicamXml calls the small helpers in turn; they append whole
// nodes to one shared string stream, so nodes appear in call order. Nodes refer to each other by
// name: a feature names its register node, and register nodes name the port Device, which is
// written last. Header opens the root element and MakeGenicamXml closes it. The text is fixed once
// built, so later register writes do not alter it.
std::string Hex(uint64_t value)
{
    // The longest result needs 19 characters: the prefix, 16 digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Read-only text in the bootstrap area. Address and length have to agree with the model's
// bootstrap layout, since the client reads exactly those bytes.
void StringFeature(std::ostringstream& xml, const char* name, uint32_t address, uint32_t length)
{
    xml << "  <StringReg Name=\"" << name << "\" NameSpace=\"Standard\">\n"
        << "    <Address>" << Hex(address) << "</Address>\n"
        << "    <Length>" << length << "</Length>\n"
        << "    <AccessMode>RO</AccessMode>\n"
        << "    <pPort>Device</pPort>\n"
        << "  </StringReg>\n";
}

// A plain 4-byte register for other nodes to point at. BigEndian matches the order in which the
// model answers words. Endianess is the GenApi schema's own spelling of the element, so it has to
// stay as it is.
void Register(std::ostringstream& xml, const char* name, uint32_t address, const char* access)
{
    xml << "  <IntReg Name=\"" << name << "\">\n"
        << "    <Address>" << Hex(address) << "</Address>\n"
        << "    <Length>4</Length>\n"
        << "    <AccessMode>" << access << "</AccessMode>\n"
        << "    <pPort>Device</pPort>\n"
        << "    <Sign>Unsigned</Sign>\n"
        << "    <Endianess>BigEndian</Endianess>\n"
        << "  </IntReg>\n";
}

// Here value is the name of another node, not a number. The limits bind the client only: the model
// stores whatever is written, and Target clamps the region later.
void RegisterInteger(std::ostringstream& xml, const char* name, const char* value, uint32_t min,
                     uint32_t max, uint32_t increment)
{
    xml << "  <Integer Name=\"" << name << "\" NameSpace=\"Standard\">\n"
        << "    <pValue>" << value << "</pValue>\n"
        << "    <Min>" << min << "</Min>\n"
        << "    <Max>" << max << "</Max>\n"
        << "    <Inc>" << increment << "</Inc>\n"
        << "  </Integer>\n";
}

// With minimum and maximum both equal to the value, a client can read the feature but has no other
// value to choose. No register lies behind it.
void FixedInteger(std::ostringstream& xml, const char* name, uint64_t value)
{
    xml << "  <Integer Name=\"" << name << "\" NameSpace=\"Standard\">\n"
        << "    <Value>" << value << "</Value>\n"
        << "    <Min>" << value << "</Min>\n"
        << "    <Max>" << value << "</Max>\n"
        << "  </Integer>\n";
}

// The stream's default format applies: 10000.0 is written as 10000, and more than six significant
// digits would be rounded.
void FixedFloat(std::ostringstream& xml, const char* name, double value)
{
    xml << "  <Float Name=\"" << name << "\" NameSpace=\"Standard\">\n"
        << "    <Value>" << value << "</Value>\n"
        << "    <Min>" << value << "</Min>\n"
        << "    <Max>" << value << "</Max>\n"
        << "  </Float>\n";
}

// The value is a constant in the XML rather than a pointer to a register, so selecting the entry
// sends nothing to the camera.
void OneEntryEnumeration(std::ostringstream& xml, const char* name, const char* entry,
                         uint64_t value)
{
    xml << "  <Enumeration Name=\"" << name << "\" NameSpace=\"Standard\">\n"
        << "    <EnumEntry Name=\"" << entry << "\">\n"
        << "      <Value>" << value << "</Value>\n"
        << "    </EnumEntry>\n"
        << "    <Value>" << value << "</Value>\n"
        << "  </Enumeration>\n";
}

// Codes without a case of their own share the name Mono8, while the enumeration still carries the
// real code as its value.
const char* PixelFormatName(uint32_t format)
{
    switch (format) {
    case gigenet::kPixelBayerRG8:
        return "BayerRG8";
    case gigenet::kPixelMono16:
        return "Mono16";
    default:
        return "Mono8";
    }
}

void Header(std::ostringstream& xml, const CamSimProfile& profile)
{
    // RegisterDescription stays open here; the nodes that follow go inside it.
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<RegisterDescription ModelName=\"" << profile.model << "\" VendorName=\""
        << profile.manufacturer << "\" ToolTip=\"Simulated GigE camera\""
        << " StandardNameSpace=\"GEV\" SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\""
        << " SchemaSubMinorVersion=\"0\" MajorVersion=\"1\" MinorVersion=\"0\""
        << " SubMinorVersion=\"0\" ProductGuid=\"3f1d9a52-8b1e-4c2a-9a4e-5f3c0b7d6e11\""
        << " VersionGuid=\"7a2c4e10-1b3d-4f5a-8c6e-9d0b1a2c3e4f\""
        << " xmlns=\"http://www.genicam.org/GenApi/Version_1_1\""
        << " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        << " xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_1"
        << " http://www.genicam.org/GenApi/GenApiSchema_Version_1_1.xsd\">\n"
        << "  <Category Name=\"Root\" NameSpace=\"Standard\">\n";
    // Each name listed needs a node of the same name further down, or the reference dangles.
    // SensorWidth and SensorHeight have nodes but are left out of this list.
    for (const char* feature : {"DeviceVendorName",
                                "DeviceModelName",
                                "DeviceVersion",
                                "DeviceSerialNumber",
                                "Width",
                                "Height",
                                "OffsetX",
                                "OffsetY",
                                "BinningHorizontal",
                                "BinningVertical",
                                "PixelFormat",
                                "PayloadSize",
                                "AcquisitionMode",
                                "AcquisitionStart",
                                "AcquisitionStop",
                                "TriggerSelector",
                                "TriggerMode",
                                "ExposureTime",
                                "Gain",
                                "GevSCPSPacketSize",
                                "GevSCPD",
                                "TLParamsLocked"}) {
        xml << "    <pFeature>" << feature << "</pFeature>\n";
    }
    xml << "  </Category>\n";
}

} // namespace

// Both numbers are hexadecimal without a prefix, as the URL form requires: address 0x10000 and
// 5000 bytes give Local:camsim.xml;10000;1388.
std::string GenicamUrl(uint32_t address, size_t size)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Local:camsim.xml;%x;%zx", address, size);
    return text;
}

std::string MakeGenicamXml(const CamSimProfile& profile)
{
    // A 16-bit format gives 2. The lower bound of 1 keeps the payload formula from becoming zero
    // when fewer than 8 bits are reported.
    const uint32_t bytesPerPixel = std::max(1u, gigenet::GvspPixelBits(profile.pixelFormat) / 8);
    std::ostringstream xml;
    Header(xml, profile);
    StringFeature(xml, "DeviceVendorName", 0x0048, 32);
    StringFeature(xml, "DeviceModelName", 0x0068, 32);
    StringFeature(xml, "DeviceVersion", 0x0088, 32);
    StringFeature(xml, "DeviceSerialNumber", 0x00D8, 16);
    Register(xml, "WidthRegister", profile.widthRegister, "RW");
    Register(xml, "HeightRegister", profile.heightRegister, "RW");
    // Minimum 2 and step 2 offer even sizes only, up to the full sensor.
    RegisterInteger(xml, "Width", "WidthRegister", 2, profile.sensorWidth, 2);
    RegisterInteger(xml, "Height", "HeightRegister", 2, profile.sensorHeight, 2);
    FixedInteger(xml, "SensorWidth", profile.sensorWidth);
    FixedInteger(xml, "SensorHeight", profile.sensorHeight);
    FixedInteger(xml, "OffsetX", 0);
    FixedInteger(xml, "OffsetY", 0);
    FixedInteger(xml, "BinningHorizontal", 1);
    FixedInteger(xml, "BinningVertical", 1);
    OneEntryEnumeration(xml, "PixelFormat", PixelFormatName(profile.pixelFormat),
                        profile.pixelFormat);
    // The formula is evaluated by the client from the two size registers, so PayloadSize follows
    // every change of region: 640 by 480 at 2 bytes gives 614400.
    xml << "  <IntSwissKnife Name=\"PayloadSizeValue\">\n"
        << "    <pVariable Name=\"W\">WidthRegister</pVariable>\n"
        << "    <pVariable Name=\"H\">HeightRegister</pVariable>\n"
        << "    <Formula>W*H*" << bytesPerPixel << "</Formula>\n"
        << "  </IntSwissKnife>\n"
        << "  <Integer Name=\"PayloadSize\" NameSpace=\"Standard\">\n"
        << "    <pValue>PayloadSizeValue</pValue>\n"
        << "  </Integer>\n";
    OneEntryEnumeration(xml, "AcquisitionMode", "Continuous", 0);
    Register(xml, "AcquisitionRegister", 0xF0F00614, "RW");
    // Both commands write the same register, 1 to start and 0 to stop. The first element spells
    // out std::pair because the list's element type is deduced from it.
    for (const auto& [name, value] : {std::pair{"AcquisitionStart", 1}, {"AcquisitionStop", 0}}) {
        xml << "  <Command Name=\"" << name << "\" NameSpace=\"Standard\">\n"
            << "    <pValue>AcquisitionRegister</pValue>\n"
            << "    <CommandValue>" << value << "</CommandValue>\n"
            << "  </Command>\n";
    }
    OneEntryEnumeration(xml, "TriggerSelector", "FrameStart", 0);
    OneEntryEnumeration(xml, "TriggerMode", "Off", 0);
    FixedFloat(xml, "ExposureTime", 10000.0);
    FixedFloat(xml, "Gain", 0.0);
    // GenApi counts the bits of a big-endian register from the most significant one, so 16 to 31
    // is the low half of the word, the same half that Target keeps with its 0xFFFF mask.
    xml << "  <MaskedIntReg Name=\"PacketSizeRegister\">\n"
        << "    <Address>0xd04</Address>\n"
        << "    <Length>4</Length>\n"
        << "    <AccessMode>RW</AccessMode>\n"
        << "    <pPort>Device</pPort>\n"
        << "    <LSB>31</LSB>\n"
        << "    <MSB>16</MSB>\n"
        << "    <Sign>Unsigned</Sign>\n"
        << "    <Endianess>BigEndian</Endianess>\n"
        << "  </MaskedIntReg>\n";
    RegisterInteger(xml, "GevSCPSPacketSize", "PacketSizeRegister", 576, 9000, 4);
    Register(xml, "PacketDelayRegister", 0x0D08, "RW");
    RegisterInteger(xml, "GevSCPD", "PacketDelayRegister", 0, 100000, 1);
    // Held in the client's node map only; locking and unlocking never reaches the camera.
    xml << "  <Integer Name=\"TLParamsLocked\" NameSpace=\"Standard\">\n"
        << "    <Value>0</Value>\n"
        << "    <Min>0</Min>\n"
        << "    <Max>1</Max>\n"
        << "  </Integer>\n";
    // The port that the register nodes name in pPort; without it none of them could be read or
    // written.
    xml << "  <Port Name=\"Device\" NameSpace=\"Standard\"/>\n"
        << "</RegisterDescription>\n";
    return xml.str();
}

} // namespace camsim
