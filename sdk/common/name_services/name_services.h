// Where host names and the user's home are looked up.
#pragma once

namespace sdk::name_services {

// The release build for Linux is one static program: it carries the C
// library's own lookups in the hosts file, DNS and the password file, but a
// further source that the system's nsswitch.conf names (mdns, resolve, sss,
// ldap, systemd, ...) would be a shared module of the system's C library,
// loaded into a program built with another. So names and users are looked up
// in those three only, whatever nsswitch.conf says. Called once at start,
// before any lookup. Nothing to do on Windows.
void UseBuiltInSources();

}  // namespace sdk::name_services
