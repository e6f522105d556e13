#pragma once

// The companion's four devices for the hosted bundles, in a namespace of this test process's
// own. The bundles carry their own copy of the device code, so the devices are installed and
// removed the way the companion does it: by running bmdev.
namespace TestDevices
{
void installAll();
void uninstallAll();
} // namespace TestDevices
