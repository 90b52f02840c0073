#pragma once
// An authority of the run's own and a server certificate it signs, written
// as PEM files, so that a test's TLS server (the SMTP peer, a Python one)
// can be trusted by naming CaFile and nothing of the system's.
//
//   const testsupport::TestCertificates c = testsupport::WriteTestCertificates(folder, "localhost");
//   mail::SetCaBundle(QString::fromStdString(c.CaFile));

#include <string>

#include "support/temp_folder.h"

namespace testsupport {

struct TestCertificates {
    std::string CaFile;   // the authority's certificate
    std::string CertFile; // the server's certificate, for Host
    std::string KeyFile;  // the server's private key
};

// Writes the three files into Folder, the server's made for Host; throws
// std::runtime_error when they cannot be made.
TestCertificates WriteTestCertificates(const TempFolder &Folder, const std::string &Host);

} // namespace testsupport
