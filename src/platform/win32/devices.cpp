// The optical drive probe: the drive opened as a device, a storage
// property query to see that it answers storage requests, then the SCSI
// GET CONFIGURATION command through the pass-through interface.
#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "platform/mmc_request.h"

namespace kova::platform::win32 {

namespace {

// The block of mmc_request.h is sent as the system's own structure: the
// two must agree field by field.
static_assert(sizeof(SCSI_PASS_THROUGH) == sizeof(PassThroughHeader));
static_assert(offsetof(SCSI_PASS_THROUGH, Length) == offsetof(PassThroughHeader, length));
static_assert(offsetof(SCSI_PASS_THROUGH, ScsiStatus) == offsetof(PassThroughHeader, scsi_status));
static_assert(offsetof(SCSI_PASS_THROUGH, PathId) == offsetof(PassThroughHeader, path_id));
static_assert(offsetof(SCSI_PASS_THROUGH, TargetId) == offsetof(PassThroughHeader, target_id));
static_assert(offsetof(SCSI_PASS_THROUGH, Lun) == offsetof(PassThroughHeader, lun));
static_assert(offsetof(SCSI_PASS_THROUGH, CdbLength) == offsetof(PassThroughHeader, cdb_length));
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoLength) == offsetof(PassThroughHeader, sense_info_length));
static_assert(offsetof(SCSI_PASS_THROUGH, DataIn) == offsetof(PassThroughHeader, data_in));
static_assert(offsetof(SCSI_PASS_THROUGH, DataTransferLength) == offsetof(PassThroughHeader, data_transfer_length));
static_assert(offsetof(SCSI_PASS_THROUGH, TimeOutValue) == offsetof(PassThroughHeader, time_out_value));
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == offsetof(PassThroughHeader, data_buffer_offset));
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoOffset) == offsetof(PassThroughHeader, sense_info_offset));
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) == offsetof(PassThroughHeader, cdb));
static_assert(sizeof(SCSI_PASS_THROUGH::Cdb) == sizeof(PassThroughHeader::cdb));
static_assert(SCSI_IOCTL_DATA_IN == 1);

// Only the first 12 bytes (property and query type) are the request.
constexpr DWORD kPropertyQueryLength = 12;
static_assert(sizeof(STORAGE_PROPERTY_QUERY) >= kPropertyQueryLength);

// The device probe of optical drives.
class WinDevices final : public Devices {
 public:
  Result<std::vector<uint8_t>> get_configuration(const std::string& root) override;
};

Result<std::vector<uint8_t>> query(HANDLE device) {
  STORAGE_PROPERTY_QUERY property;
  std::memset(&property, 0, sizeof property);
  property.PropertyId = StorageAdapterProperty;
  property.QueryType = PropertyStandardQuery;
  UCHAR answer[512];
  DWORD returned = 0;
  // The answer is not looked at: the call only shows that the device
  // takes storage requests.
  if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &property, kPropertyQueryLength, answer, sizeof answer,
                       &returned, nullptr)) {
    return Error{GetLastError()};
  }

  PassThroughBlock block = get_configuration_block();
  // A command that fails or ends in a check condition is an answer without
  // a profile: zeros, whose profile bytes name no media.
  const bool answered = DeviceIoControl(device, IOCTL_SCSI_PASS_THROUGH, &block, sizeof block.header, &block,
                                        kPassThroughOutput, &returned, nullptr) != FALSE;
  if (!answered || block.header.scsi_status != 0) return std::vector<uint8_t>(kConfigurationBytes, 0);
  return std::vector<uint8_t>(block.data, block.data + kConfigurationBytes);
}

Result<std::vector<uint8_t>> WinDevices::get_configuration(const std::string& root) {
  if (root.empty()) return Error{ERROR_INVALID_NAME};
  const char path[] = {'\\', '\\', '.', '\\', root[0], ':', '\0'};
  HANDLE device = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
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
