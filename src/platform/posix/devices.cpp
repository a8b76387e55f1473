// The optical drive probe on Linux: the same GET CONFIGURATION command,
// sent through the SCSI generic interface of the block device. That the
// device takes SG requests at all stands for the storage-property step.
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/backend.h"
#include "platform/mmc_request.h"

namespace kova::platform::posix {

namespace {

class PosixDevices final : public Devices {
 public:
  Result<std::vector<uint8_t>> get_configuration(const std::string& root) override;
};

Result<std::vector<uint8_t>> PosixDevices::get_configuration(const std::string& root) {
  // Non-blocking: an empty tray must not make the open wait.
  const int fd = ::open(root.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error{static_cast<uint32_t>(errno)};
  int version = 0;
  if (::ioctl(fd, SG_GET_VERSION_NUM, &version) != 0) {
    const int err = errno;
    ::close(fd);
    return Error{static_cast<uint32_t>(err)};
  }

  PassThroughBlock block = get_configuration_block();
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = SG_DXFER_FROM_DEV;
  io.cmd_len = block.header.cdb_length;
  io.cmdp = block.header.cdb;
  io.dxfer_len = block.header.data_transfer_length;
  io.dxferp = block.data;
  io.mx_sb_len = block.header.sense_info_length;
  io.sbp = block.sense;
  io.timeout = block.header.time_out_value * 1000;  // milliseconds here
  // A command that fails (in the transport too) or ends in a check
  // condition is an answer without a profile: zeros.
  const bool answered = ::ioctl(fd, SG_IO, &io) == 0 && io.host_status == 0 && io.status == 0;
  ::close(fd);
  if (!answered) return std::vector<uint8_t>(kConfigurationBytes, 0);
  return std::vector<uint8_t>(block.data, block.data + kConfigurationBytes);
}

}  // namespace

}  // namespace kova::platform::posix

namespace kova::platform::backend {

std::unique_ptr<Devices> make_devices() { return std::make_unique<posix::PosixDevices>(); }

}  // namespace kova::platform::backend
