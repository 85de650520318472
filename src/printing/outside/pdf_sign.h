#pragma once

#include "platform/components/component_registry.h"

#include <QByteArray>
#include <QString>

namespace wd::printing {

inline const QString kPdfSignProgId = QStringLiteral("QueltComUtils.CPDFSign");

// The suite's PDF signing component: signs a PDF file with the key of a
// PKCS#12 certificate, given as the file's bytes (the company keeps it in its
// general parameters; it never goes to disk). The signature is a detached
// CMS (PKCS#7) over the file's byte range, in an incremental update appended
// to the file: a signature dictionary "adbe.pkcs7.detached" with the reason,
// the location and the time, in an invisible signature field on the first
// page. The signed file replaces the old one only when everything went
// well; on any failure the file is left as it was.
class CPDFSign : public components::Component {
public:
    // True when the file was signed; the callers of the suite read no result.
    virtual bool SignPDF(const QString &pdfPath, const QByteArray &certificate, const QString &password,
                         const QString &location, const QString &reason) = 0;
    // Why the last signing failed ("" when it did not); never the password.
    virtual QString LastError() const = 0;
};

std::unique_ptr<components::Component> makePdfSign();

// The signed bytes of a PDF (the work of SignPDF without the file); empty
// with `why` on failure.
QByteArray signPdfBytes(const QByteArray &pdf, const QByteArray &certificate, const QString &password,
                        const QString &location, const QString &reason, QString &why);

} // namespace wd::printing
