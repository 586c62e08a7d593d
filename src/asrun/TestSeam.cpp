/*
 * Each seam starts empty: no fault, no step hook, the mount asked.
 */
#include "asrun/TestSeam.h"

namespace asrun {

std::function<int(TestSeam::Call, const QString &)> TestSeam::fault;
std::function<void(const char *)> TestSeam::step;
std::optional<bool> TestSeam::locksReachOtherHosts;

} // namespace asrun
