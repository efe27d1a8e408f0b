// libcurl's process-wide initialisation, done once.
#pragma once

namespace tq::sys {
void EnsureCurlGlobal();
}
