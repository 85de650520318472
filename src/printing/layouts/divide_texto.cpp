#include "printing/layouts/print_doc_2004.h"

#include "printing/device/c_printer.h"

#include <cmath>

namespace wd::printing::layouts {

namespace divide_texto_cpp {

const QString kQuebra = QStringLiteral("<@>");

// Trimming here removes blanks only: a line break is text.
QString semEspacos(const QString &texto)
{
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && texto.at(inicio) == u' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// Gives the same answer before and after line breaks become "<@>", since both count as text; the
// later loops rely on that to skip the same entries.
bool temTexto(const CampoLinha &e) { return !semEspacos(e.Texto).isEmpty(); }

void imprimeLinha(cPrinter &p, const CampoLinha &e, const QString &linha)
{
    switch (e.align) {
    case 0:
        p.L(Variant(linha), e.PosY, e.x, double(e.comprimento), std::nullopt, false, true);
        break;
    case 1:
        p.r(Variant(linha), e.PosY, e.x, double(e.comprimento), std::nullopt, false);
        break;
    case 2:
        p.c(Variant(linha), e.PosY, double(e.x) - double(e.comprimento), double(e.x), std::nullopt, false);
        break;
    default:
        break;
    }
}

// The paragraphs broken into lines of the entry's width and font, at most
// nlobs of them.
void divideEmLinhas(cPrinter &p, CampoLinha &e)
{
    const QStringList paragrafos = e.Texto.split(kQuebra);
    qint32 k = 0;
    for (const QString &paragrafo : paragrafos) {
        QString resto;
        QString linha = p.FitStringToComp(paragrafo, e.comprimento, resto, true, true);
        // Ends the work once the limit is reached, as the break below leaves only the inner loop:
        // with nlobs 2, "A<@>B<@>C" keeps A and B, and C stops here.
        if (k >= e.nlobs)
            return;
        while (!linha.isEmpty()) {
            // Linhas arrives with one empty slot, which the first line fills; later lines are
            // appended.
            if (k == 0)
                e.Linhas[0] = linha;
            else
                e.Linhas.append(linha);
            ++k;
            if (k >= e.nlobs)
                break;
            // resto is both the text still to wrap and the output of the call, so the input is
            // copied first.
            const QString deste = resto;
            linha = p.FitStringToComp(deste, e.comprimento, resto, true, true);
        }
    }
}

} // namespace divide_texto_cpp

double PrintDoc_2004::Divide_Texto_Largura(cPrinter &p, qint16 seccao, std::vector<CampoLinha> &lista, qint16 inicio,
                                           qint16 posicao, qint16 &fim, qint16 salto, QString &Cambio,
                                           bool &impressas, bool totaisLigados)
{
    using namespace divide_texto_cpp;
    double H = 0;
    double M = -1000;
    qint32 N = -1;
    bool impresso = false;
    bool quebrou = false;

    for (CampoLinha &e : lista) {
        if (!temTexto(e))
            continue;
        // The pair goes first; otherwise "\r\n" would turn into two breaks.
        e.Texto.replace(QStringLiteral("\r\n"), kQuebra);
        e.Texto.replace(QStringLiteral("\r"), kQuebra);
        e.Texto.replace(QStringLiteral("\n"), kQuebra);
        e.Linhas = QStringList{QString()};
        // The font has to be set before the height is measured and the text wrapped, since both
        // depend on it.
        p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
        e.AlturaLinha = p.HeightOfString(QStringLiteral("ABCDEFGHIJ"));
        e.PosY = float(e.linhainicialmemo >= 1 ? posicao + e.linhainicialmemo : posicao);
        if (e.nlobs == 0)
            e.nlobs = 1;
        if (e.nlobs > N)
            N = e.nlobs;
        if (e.comprimento == 0)
            e.comprimento = qint16(p.mX() + 20);
        divideEmLinhas(p, e);
    }

    for (const CampoLinha &e : lista) {
        // H takes the line height plus the offset of the entry that raises it: height 4 and
        // linhainicialmemo 3 give 7.
        if (e.AlturaLinha > H)
            H = double(e.AlturaLinha) + e.linhainicialmemo;
    }
    // M is the largest non-zero offset; -1000 means that there is none.
    for (const CampoLinha &e : lista) {
        if (e.linhainicialmemo != 0 && e.linhainicialmemo > M)
            M = e.linhainicialmemo;
    }
    // With posicao 100, H 4 and no offset, the first line is drawn at 103.5 and P starts at 104.
    for (CampoLinha &e : lista)
        e.PosY = float(double(e.PosY) + H - 0.5);
    double P = posicao + H;
    double Q = posicao;

    for (qint32 f = 0; f < N; ++f) {
        bool primeira = true;
        for (CampoLinha &e : lista) {
            if (!temTexto(e) || e.Impressas > e.nlobs || f >= e.Linhas.size())
                continue;
            if (primeira) {
                primeira = false;
                // Room is asked once per line number.
                bool quebrouAqui = false, transportou = false;
                Quebra_Pagina_Transporte(p, seccao, inicio, H + e.PosY + 0.5 + (totaisLigados ? salto : 0), fim, Cambio,
                                         salto, quebrouAqui, transportou);
                if (quebrouAqui) {
                    quebrou = true;
                    // After a break every entry restarts at the top, not just the one that asked,
                    // so that the columns stay level. A carried total takes up H + 0.5 first.
                    for (CampoLinha &outra : lista) {
                        double y = inicio;
                        if (transportou) {
                            y += H + 0.5;
                            if (outra.linhainicialmemo < 0)
                                y += std::abs(outra.linhainicialmemo);
                        }
                        outra.PosY = float(y);
                    }
                    P = inicio - 1 + (transportou ? H + 0.5 : 0.0);
                }
            }
            impresso = true;
            // Entries take turns within a line number, so font and colour are set again for each
            // piece.
            p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
            p.PColor(e.fcolor);
            imprimeLinha(p, e, e.Linhas.at(f));
            e.PosY += e.AlturaLinha;
            ++e.Impressas;
            // P follows the lowest entry, so a short text beside a long one does not pull the
            // result up.
            if (e.PosY > P)
                P = e.PosY;
            if (P + e.AlturaLinha > fim)
                P += H;
        }
        Q = P;
    }

    if (impresso) {
        if (quebrou)
            P += 0.5;
        if (M > -1000)
            P += std::abs(M);
        // Only ever set to true here; the caller has to clear it beforehand.
        impressas = true;
        return P;
    }
    // Reached when nothing was drawn: if no entry has text, posicao 100 and salto 5 give 96.
    return Q - (salto - 1);
}

} // namespace wd::printing::layouts
