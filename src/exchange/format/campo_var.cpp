#include "exchange/quelt_com_net.h"

#include "core/ediv/ediv.h"
#include "core/session/amounts.h"
#include "core/text/vb_text.h"

#include <array>

namespace wd::exchange {

namespace campo_var_cpp {
namespace {

enum class Tipo { Texto, Data, Numero, Montante };

struct Posicao {
    int inicio; // from 1; 0 for a number that names no field
    int largura;
    Tipo tipo;
};

constexpr Posicao T(int inicio, int largura) { return {inicio, largura, Tipo::Texto}; }
constexpr Posicao M(int inicio, int largura) { return {inicio, largura, Tipo::Montante}; }

// Fields 0 to 36 of the header line; 32 to 36 after the ten blank
// positions 674 to 683, where the builders write them.
constexpr std::array<Posicao, 37> kCabecalho = {{
    T(35, 50),  T(1, 10),   T(11, 10),  {21, 10, Tipo::Data}, T(31, 4),   T(35, 10),  T(45, 10),  T(55, 50),
    T(105, 50), T(155, 50), T(205, 10), T(215, 20), T(235, 12), T(247, 3),  {250, 10, Tipo::Numero},
    {260, 10, Tipo::Data}, M(270, 20), M(290, 20), T(310, 1), T(311, 30), T(341, 100), T(441, 20), T(461, 3),
    T(464, 60), T(524, 60), T(584, 30), T(614, 2), T(616, 3), T(619, 3), T(622, 1), T(623, 1), T(624, 50),
    T(684, 14), T(698, 300), {998, 10, Tipo::Numero}, T(1008, 100), T(1108, 54),
}};

// Fields 37 to 78 of a detail line (62 lies after 63 on the line; 76 to 78
// lie beyond its 685 characters).
constexpr std::array<Posicao, 42> kDetalhe = {{
    T(1, 15),   T(16, 70),  M(86, 20),  M(106, 20), M(126, 10), M(136, 10), M(146, 10), T(156, 2),
    M(158, 10), T(168, 20), M(188, 20), M(208, 20), M(228, 20), M(248, 20), M(268, 20), M(288, 20),
    M(308, 20), M(328, 20), M(348, 20), M(368, 20), M(388, 20), T(408, 20), T(428, 20), M(448, 20),
    T(468, 20), T(498, 10), T(488, 10), M(508, 20), M(528, 20), M(548, 20), M(568, 20), M(588, 20),
    M(608, 20), M(628, 20), T(648, 2),  T(650, 5),  T(655, 3),  M(658, 20), T(678, 8),  {686, 10, Tipo::Data},
    T(696, 2),  T(698, 54),
}};

// Fields 79 to 102 of the totals line: the four totals, then four VAT
// groups of 47 characters.
Posicao totais(int numero)
{
    if (numero <= 82)
        return M(11 + 20 * (numero - 79), 20);
    const int grupo = (numero - 83) / 5;
    const int base = 91 + 47 * grupo;
    switch ((numero - 83) % 5) {
    case 0:
        return M(base, 13);
    case 1:
        return M(base + 13, 13);
    case 2:
        return T(base + 26, 2);
    case 3:
        return M(base + 28, 6);
    default:
        return M(base + 34, 13);
    }
}

// Sign, digits and the point "." from the left, up to the first other
// character; nothing read gives 0.
double numeroInicial(const QString &texto)
{
    qsizetype fim = 0;
    if (fim < texto.size() && (texto[fim] == u'-' || texto[fim] == u'+'))
        ++fim;
    bool ponto = false;
    while (fim < texto.size() && (texto[fim].isDigit() || (texto[fim] == u'.' && !ponto))) {
        ponto = ponto || texto[fim] == u'.';
        ++fim;
    }
    bool ok = false;
    const double valor = texto.left(fim).toDouble(&ok);
    return ok ? valor : 0.0;
}

QString primeiraLinha(const QString &texto)
{
    const qsizetype fim = texto.indexOf(QStringLiteral("\r\n"));
    return fim < 0 ? texto : texto.left(fim);
}

Variant le(const QString &linha, const Posicao &p)
{
    const QString campo = text::trimSpaces(linha.mid(p.inicio - 1, p.largura));
    switch (p.tipo) {
    case Tipo::Data:
        return Variant(gEDiv().GData(campo));
    case Tipo::Numero:
        return Variant(numeroInicial(campo));
    case Tipo::Montante:
        return Variant(TextoParaValor(campo, QStringLiteral(","), QStringLiteral(".")));
    case Tipo::Texto:
        break;
    }
    return Variant(campo);
}

} // namespace
} // namespace campo_var_cpp

Variant QueltComNet::Campo_var(const QString &strConteudo, qint32 strNomeCampo, qint32 intLinha)
{
    using namespace campo_var_cpp;
    Q_UNUSED(intLinha) // the caller gives the line itself
    const qint32 n = strNomeCampo;
    if (n < 0 || n > 102)
        return Variant(QString());
    const QString linha = primeiraLinha(strConteudo);
    if (n <= 36)
        return le(linha, kCabecalho[size_t(n)]);
    const bool linhaTotais = linha.left(10) == QLatin1String("TOTAIS$$$$");
    if (n <= 78)
        return linhaTotais ? Variant(QString()) : le(linha, kDetalhe[size_t(n - 37)]);
    return linhaTotais ? le(linha, totais(n)) : Variant(QString());
}

} // namespace wd::exchange
