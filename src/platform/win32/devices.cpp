// The optical drive probe: the drive opened as a device, a storage
// property query to see that it answers storage requests, then the SCSI
// GET CONFIGURATION command through the pass-through interface.
#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/backend.h"

namespace kova::platform::win32 {

namespace {

constexpr ULONG kDataLength = kConfigurationBytes;

// The pass-through header followed by the sense and data areas it names by
// offset.
struct PassThroughBlock {
  SCSI_PASS_THROUGH header;
  ULONG filler;
  UCHAR sense[32];
  UCHAR data[512];
};
static_assert(sizeof(SCSI_PASS_THROUGH) == 56);
static_assert(offsetof(PassThroughBlock, sense) == 60);
static_assert(offsetof(PassThroughBlock, data) == 92);

// The device probe of optical drives.
class WinDevices final : public Devices {
 public:
  Result<std::vector<uint8_t>> get_configuration(char drive_letter) override;
};

Result<std::vector<uint8_t>> query(HANDLE device) {
  STORAGE_PROPERTY_QUERY property;
  std::memset(&property, 0, sizeof property);
  property.PropertyId = StorageAdapterProperty;
  property.QueryType = PropertyStandardQuery;
  static_assert(sizeof(STORAGE_PROPERTY_QUERY) >= 12);
  UCHAR answer[512];
  DWORD returned = 0;
  if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &property, 12, answer, sizeof answer, &returned,
                       nullptr)) {
    return Error{GetLastError()};
  }

  PassThroughBlock block;
  std::memset(&block, 0, sizeof block);
  SCSI_PASS_THROUGH& h = block.header;
  h.Length = sizeof(SCSI_PASS_THROUGH);
  h.PathId = 0;
  h.TargetId = 1;
  h.Lun = 0;
  h.CdbLength = 10;
  h.SenseInfoLength = 24;  // of the 32 bytes of the sense area
  h.DataIn = SCSI_IOCTL_DATA_IN;
  h.DataTransferLength = kDataLength;
  h.TimeOutValue = 10;
  h.DataBufferOffset = offsetof(PassThroughBlock, data);
  h.SenseInfoOffset = offsetof(PassThroughBlock, sense);
  h.Cdb[0] = 0x46;  // GET CONFIGURATION
  h.Cdb[1] = 0x02;  // the header and the one feature named by the start
  h.Cdb[7] = 0x00;  // allocation length, big-endian
  h.Cdb[8] = static_cast<UCHAR>(kDataLength);
  const DWORD out_size = offsetof(PassThroughBlock, data) + kDataLength;  // 284
  // A command that fails or ends in a check condition is an answer without
  // a profile: zeros, whose profile bytes name no media.
  const bool answered = DeviceIoControl(device, IOCTL_SCSI_PASS_THROUGH, &block, sizeof(SCSI_PASS_THROUGH), &block,
                                        out_size, &returned, nullptr) != FALSE;
  if (!answered || h.ScsiStatus != 0) return std::vector<uint8_t>(kDataLength, 0);
  return std::vector<uint8_t>(block.data, block.data + kDataLength);
}

Result<std::vector<uint8_t>> WinDevices::get_configuration(char drive_letter) {
  const char path[] = {'\\', '\\', '.', '\\', drive_letter, ':', '\0'};
  HANDLE device = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  if (device == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  auto result = query(device);
  CloseHandle(device);
  return result;
}

}  // namespace

}  // namespace kova::platform::win32

namespace kova::platform::backend {

std::unique_ptr<Devices> make_devices() { return std::make_unique<win32::WinDevices>(); }

}  // namespace kova::platform::backend
