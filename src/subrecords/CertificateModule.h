#pragma once

struct SubrecordModule;

// Certificates: name, number, validity and issuer of each certificate an employee holds, with
// up to four review dates and the lists of reviews falling due.
namespace CertificateModule {
const SubrecordModule& descriptor();
}
