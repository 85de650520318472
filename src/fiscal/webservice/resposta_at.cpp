#include "fiscal/webservice/resposta_at.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace wd::fiscal {

std::optional<RespostaLidaAT> lerRespostaAT(const QByteArray &corpo)
{
    QXmlStreamReader xml(corpo);
    RespostaLidaAT r;
    bool temCodigo = false;
    bool temFalha = false;
    QString codigo;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView nome = xml.name();
        if (nome == u"Fault") {
            temFalha = true;
        } else if (nome == u"faultstring") {
            r.mensagem = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (nome == u"ReturnCode") {
            codigo = xml.readElementText().trimmed();
            temCodigo = true;
        } else if (nome == u"ReturnMessage") {
            r.mensagem = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (nome == u"ATDocCodeID") {
            r.atDocCodeID = xml.readElementText().trimmed();
        }
    }
    if (xml.hasError())
        return std::nullopt;
    if (temFalha) {
        static const QRegularExpression numeroInicial(QStringLiteral("^\\s*(-?\\d{1,9})"));
        const QRegularExpressionMatch m = numeroInicial.match(r.mensagem);
        r.codigo = m.hasMatch() ? m.captured(1).toInt() : CodigoFalhaSemNumeroAT;
        r.falhaSoap = true;
        r.atDocCodeID.clear();
        return r;
    }
    if (!temCodigo)
        return std::nullopt;
    bool ok = false;
    r.codigo = codigo.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return r;
}

} // namespace wd::fiscal
