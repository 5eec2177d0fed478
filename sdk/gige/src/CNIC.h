// One network adapter bound to the GigE network driver: its driver handle, its acknowledge
// event, the cameras discovery found on it, and the read thread that takes whole frames from
// the driver and hands each to the camera registered on its stream port.
//
// GVCP exchanges of all cameras of the adapter share the acknowledge event, so one exchange at
// a time runs per adapter; a lock serialises them (the host's thread and a firmware-update
// thread may both send). The read thread is started by the first stream user and stopped with
// the last; it only reads the camera manager's port map.
#pragma once

#include "GigERecords.h"

#include "win32/types.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace netlynx {

// One adapter as the adapter list gives it.
struct GigEAdapterNode {
    int id = 0;
    std::wstring deviceName;  // "\DEVICE\" and the adapter name
    std::wstring description; // "\DEVICE\" and the adapter description
    DWORD ip = 0;             // network order
    DWORD mask = 0;           // network order
    std::array<BYTE, 6> mac{};
};

// The waits of the GVCP exchanges, in milliseconds.
struct GvcpTimings {
    DWORD discovery = 50;
    DWORD write = 500;
    DWORD triggerWrite = 20; // the software-trigger register
    DWORD read = 2000;
    DWORD blockPause = 20;
    DWORD memory = 2000;
};

class CNIC {
public:
    // Takes over the driver handle, which is bound to the node's adapter.
    CNIC(HANDLE driver, const GigEAdapterNode& node);
    virtual ~CNIC();
    CNIC(const CNIC&) = delete;
    CNIC& operator=(const CNIC&) = delete;

    // Events, discovery, cameras and the read buffer; the result of the discovery-list read
    // (36 when refused), which the caller does not act on.
    int Setup();

    // GVCP requests (the camera passes its addressing header). Addresses and values are given
    // in network order; read values come back in host order, except the parameter block.
    int Discover();
    int WriteRegister(const AddressingHeader& header, DWORD address, DWORD value);
    int WriteRegisters(const AddressingHeader& header, const DWORD* addresses, const DWORD* values,
                       int count);
    // Reads one register into out (outSize bytes). The parameter block comes back as its
    // bytes arrived, at most 256 of them and never more than outSize; any other register as
    // one word in host order. A failed read zeroes out and returns -1.
    int ReadRegister(const AddressingHeader& header, DWORD address, void* out, DWORD outSize);
    int ReadBlock(const AddressingHeader& header, DWORD address, DWORD* buffer, int words);
    int WriteMemory(const AddressingHeader& header, DWORD address, const BYTE* data, int length,
                    int versionClass);

    // Streams and the read thread.
    int AddStream(const std::array<BYTE, 10>& request);
    int DeleteStream(const std::array<BYTE, 10>& request);
    // The first user starts the read thread: -1 when it cannot be started (the user is not
    // counted).
    int AddStreamUser();
    int RemoveStreamUser();
    int ReadOneFrame();
    // Hands a frame to the camera of its port; the camera works on it in place.
    int DispatchFrame(BYTE* frame, DWORD size);
    int DispatchSnapFrame(const BYTE* frame, DWORD size);
    // Stops the read thread (QMGE_UnInitialize, before the cameras go); 40 when none runs.
    int StopReadThread();

    DWORD GetAdapterIp() const { return m_node.ip; }
    DWORD GetAdapterMask() const { return m_node.mask; }
    double ReceivedFramesPerSecond() const { return m_receivedFps.load(); }
    DWORD AdapterPacketSize() const { return m_packetSize; }
    DWORD ReadSize() const { return m_readSize; }
    int Number() const { return m_number; }
    int DiscoveryCount() const { return static_cast<int>(m_records.size()); }
    const std::array<BYTE, kDiscoveryRecordSize>& DiscoveryRecord(int i) const
    {
        return m_records[i];
    }
    const GigEAdapterNode& Node() const { return m_node; }
    bool ReadThreadStarted() const { return m_threadStarted; }

    // The waits of every adapter; tests shorten them.
    static void SetTimings(const GvcpTimings& timings);
    static GvcpTimings Timings();

private:
    int ReadDiscoveryList();
    int CreateCameras();
    int StartReadThread();
    void ReadLoop();
    static DWORD WINAPI ReadThreadProc(LPVOID self);

    bool Send(const std::vector<BYTE>& request);
    std::vector<BYTE> Request(const AddressingHeader& header, WORD command,
                              std::span<const BYTE> payload) const;
    bool WaitAck(DWORD milliseconds);
    bool FetchAck(std::vector<BYTE>* buffer, DWORD capacity, AckView* ack);
    int AwaitWriteAck(DWORD milliseconds);

    const GigEAdapterNode m_node;
    const int m_number;
    HANDLE m_driver = nullptr;
    HANDLE m_ackEvent = nullptr;
    HANDLE m_readStopEvent = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_packetSize = 0;
    DWORD m_readSize = 0;
    std::vector<BYTE> m_readBuffer;
    std::vector<std::array<BYTE, kDiscoveryRecordSize>> m_records;
    std::atomic<int> m_run{0};
    std::atomic<int> m_streamUsers{0};
    std::atomic<bool> m_threadStarted{false};
    std::atomic<double> m_receivedFps{0.0};
    std::mutex m_exchangeLock;
};

} // namespace netlynx
