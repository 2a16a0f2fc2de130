#pragma once

#include <string>

namespace marlet::testing {

// A self-signed TLS certificate for one host name and its private key, both PEM, made afresh for
// each test: no key is ever checked in. Valid from an hour ago for a day, by the real time that TLS
// checks it against.
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    static TestCertificate make(const std::string& hostName);
};

} // namespace marlet::testing
