/*
 * Takes the smaller of two limits: the processors in the affinity mask, and the CPU quota set on
 * the process's cgroup v2 group or a group above it. For the quota, the mount point and the
 * group's path are read from /proc, then cpu.max is read at each level up to the root. A limit
 * that cannot be read comes back as nullopt: the quota is then left out, and the affinity gives
 * way to the standard library's count. Nothing is cached, so each call reads the system anew.
 */
#include "system/processors.h"
#include "system/processors_linux.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace sorvel::system {
namespace {

std::optional<unsigned> affinityCount() {
  // The set grows until it holds every processor the kernel knows.
  for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = ::sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return static_cast<unsigned>(count);
    // EINVAL is the kernel's answer to a mask smaller than its own, so only that is worth a larger
    // set.
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

// Where the cgroup v2 hierarchy is mounted: /sys/fs/cgroup alone, or beside the v1 controllers.
std::optional<std::string> cgroupRoot() {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    const size_t separator = line.find(" - ");
    // The number of optional fields before " - " varies, so the file system type is looked for
    // right after it.
    if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) continue;
    std::istringstream fields(line.substr(0, separator));
    std::string id, parent, device, root, mountPoint;
    if (fields >> id >> parent >> device >> root >> mountPoint) return mountPoint;
  }
  return std::nullopt;
}

// The tightest cpu.max of this process's cgroup v2 group and the groups above it.
std::optional<unsigned> quotaCount() {
  const auto root = cgroupRoot();
  if (!root) return std::nullopt;
  std::ifstream groups("/proc/self/cgroup");
  std::string line, group;
  while (std::getline(groups, line)) {
    // The v2 entry has hierarchy 0 and no controllers, as in "0::/a/b"; v1 lines are passed over.
    if (line.starts_with("0::")) group = line.substr(3);
  }
  if (group.empty()) return std::nullopt;
  std::optional<unsigned> tightest;
  for (;;) {
    if (auto max = firstLine(*root + group + "/cpu.max")) {
      if (auto allowed = ProcessorsOfQuota(*max)) tightest = std::min(tightest.value_or(*allowed), *allowed);
    }
    if (group.empty() || group == "/") break;
    // A group is also bound by the limits above it: "/a/b" is followed by "/a", then by "", the
    // root itself, where the loop ends.
    group.resize(group.rfind('/'));
  }
  return tightest;
}

}  // namespace

std::optional<unsigned> ProcessorsOfQuota(std::string_view cpuMax) {
  const size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view quota = cpuMax.substr(0, space), period = cpuMax.substr(space + 1);
  const auto number = [](std::string_view text) -> std::optional<unsigned long long> {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "max" gives no limit, and zero is refused because the
    // period is divided by.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
  };
  const auto q = number(quota), p = number(period);
  if (!q || !p) return std::nullopt;
  // Rounded up: "150000 100000" is one and a half processors and gives 2.
  return static_cast<unsigned>(std::max<unsigned long long>(1, (*q + *p - 1) / *p));
}

unsigned UsableProcessors() {
  unsigned count = affinityCount().value_or(std::thread::hardware_concurrency());
  if (auto quota = quotaCount()) count = std::min(count, *quota);
  // hardware_concurrency may return 0 when it cannot tell.
  return std::max(count, 1u);
}

}  // namespace sorvel::system
