#include "edi/reader/ficheiro_recebido.h"

#include "edi/common/ficheiros_edi.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/codepage.h"

#include <QFile>

namespace wd::edi {

std::optional<QString> leFicheiroRecebido(const QString &caminho)
{
    QFile f(caminhoLocal(caminho));
    QByteArray bytes;
    bool lido = f.open(QIODevice::ReadOnly);
    if (lido) {
        bytes = f.readAll();
        lido = f.error() == QFileDevice::NoError && !bytes.contains('\0');
    }
    if (!lido) {
        forms::msgBox(QStringLiteral("O ficheiro EDI ") + caminho
                          + QStringLiteral(" não pode ser lido ou não é um ficheiro de texto."),
                      forms::vbExclamation, QStringLiteral("Ficheiro EDI"));
        return std::nullopt;
    }
    return ansi::toUnicode(bytes);
}

} // namespace wd::edi
