/*
 * Picks wanted texts out of the XML answer in one forward pass and turns metres into kilometres.
 * leNosDireccoes keeps the stack of open element names and compares its end with each path still
 * without a text. Malformed XML or a document type gives an invalid result with an empty list, so
 * check xmlValido before indexing textos.
 */
#include "service/rental/direccoes_resposta.h"

#include "platform/runtime/format.h"

#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace wd::service::Aluguer {

namespace direccoes_resposta {
namespace {

bool terminaEm(const QStringList &pilha, const QStringList &caminho)
{
    if (caminho.isEmpty() || pilha.size() < caminho.size())
        return false;
    // Compared from the innermost name outwards: the path leg/distance/value matches
    // route/leg/distance/value but not leg/step/distance/value. The size test above keeps the
    // comparison inside the stack.
    return std::equal(caminho.rbegin(), caminho.rend(), pilha.rbegin());
}

} // namespace
} // namespace direccoes_resposta

NosDireccoes leNosDireccoes(const QByteArray &xml, const QList<QStringList> &caminhos)
{
    using direccoes_resposta::terminaEm;
    NosDireccoes nos;
    nos.textos.resize(caminhos.size());
    QXmlStreamReader leitor(xml);
    QStringList pilha;
    bool elemento = false;
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return {}; // a document type is not taken from the answer
        case QXmlStreamReader::StartElement: {
            elemento = true;
            pilha << leitor.name().toString();
            qsizetype procurado = -1;
            // A path that already has its text is skipped, so the first matching element in
            // document order wins.
            for (qsizetype i = 0; i < caminhos.size() && procurado < 0; ++i)
                if (!nos.textos.at(i) && terminaEm(pilha, caminhos.at(i)))
                    procurado = i;
            if (procurado >= 0) {
                // The whole element is read, to its end tag.
                const QString texto = leitor.readElementText(QXmlStreamReader::IncludeChildElements);
                if (leitor.hasError())
                    return {};
                nos.textos[procurado] = texto;
                // readElementText has consumed the end tag, so the EndElement case will not see it
                // and the name must be removed here.
                pilha.removeLast();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!pilha.isEmpty())
                pilha.removeLast();
            break;
        default:
            break;
        }
    }
    if (leitor.hasError() || !elemento)
        return {};
    nos.xmlValido = true;
    return nos;
}

std::optional<qint32> quilometros(const QString &metros)
{
    // 2500 metres give 2 and 3500 give 4, while 12600 give 13.
    const double km = std::nearbyint(rt::val(metros) / 1000.0); // the default rounding: half to even
    // Tested before the conversion, since turning an out-of-range double into an integer is
    // undefined behaviour.
    if (!std::isfinite(km) || km < double(std::numeric_limits<qint32>::min())
        || km > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(km);
}

} // namespace wd::service::Aluguer
