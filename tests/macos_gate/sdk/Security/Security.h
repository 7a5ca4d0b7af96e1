// Stand-in declarations of the Security functions that the macOS backend calls, written from
// Apple's public documentation (developer.apple.com/documentation/<path> for each "doc:" path).
#pragma once

#import <Foundation/Foundation.h>

// doc: security/seccertificate
typedef struct __SecCertificate* SecCertificateRef;

// doc: security/2sectrustcopycertificatechain
CFArrayRef SecTrustCopyCertificateChain(SecTrustRef trust) API_AVAILABLE(macos(12.0));
// doc: security/1sectrustgetcertificatecount
CFIndex SecTrustGetCertificateCount(SecTrustRef trust);
// doc: security/1sectrustgetcertificateatindex
SecCertificateRef SecTrustGetCertificateAtIndex(SecTrustRef trust, CFIndex ix)
    API_DEPRECATED("use SecTrustCopyCertificateChain", macos(10.3, 12.0));
// doc: security/1seccertificatecopydata
CFDataRef SecCertificateCopyData(SecCertificateRef certificate);
