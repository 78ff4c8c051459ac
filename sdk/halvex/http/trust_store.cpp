/*
 * Picks the certificate file and directories to trust: ca_file first, then the environment, then a
 * search of the system's places. File and directories are settled separately, so setting
 * SSL_CERT_DIR alone still lets a system bundle be used. The disk is looked at on each search; no
 * result is kept.
 */
#include "sdk/halvex/http/trust_store.h"

#include <filesystem>
#include <system_error>

namespace sdk::http {

namespace {

bool IsFile(const std::string& path) {
  // With an error_code, a path that cannot be examined counts as absent instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string FirstBundle(const SystemTrustStore& system) {
  for (const std::string& bundle : system.bundles) {
    if (IsFile(bundle)) return bundle;
  }
  return "";
}

std::string Directories(const SystemTrustStore& system) {
  std::string found;
  for (const std::string& directory : system.directories) {
    if (!IsDirectory(directory)) continue;
    if (!found.empty()) found += ':';
    found += directory;
  }
  return found;
}

}  // namespace

TrustedRoots TrustedRootsFor(const std::string& ca_file, const system_services::Getenv& getenv,
                             const SystemTrustStore& system) {
  if (!ca_file.empty()) return {ca_file, "", false};
  TrustedRoots roots{getenv("SSL_CERT_FILE"), getenv("SSL_CERT_DIR"), false};
  if (system.read_by_tls_library) return roots;
  if (roots.file.empty()) roots.file = FirstBundle(system);
  if (roots.directories.empty()) roots.directories = Directories(system);
  roots.missing = roots.file.empty() && roots.directories.empty();
  return roots;
}

}  // namespace sdk::http
