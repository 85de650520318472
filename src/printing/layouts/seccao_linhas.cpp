/*
 * Prints the two line sections of a document, one printed line per record, moving a running
 * position down the page. Imprime_Linhas loads the area and the fields of the section, then for
 * each record draws its fields, wraps its long texts below, advances the recordset and asks
 * Quebra_Pagina_Transporte whether the next line needs a new page. The lower limit and the totals
 * flag are locals passed by reference, so one field with a carried total changes the break for the
 * rest of the section. An error in a single field is absorbed and the line goes on.
 */
#include "printing/layouts/print_doc_2004.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/format.h"
#include "printing/device/c_printer.h"
#include "printing/layouts/erros_passados.h"

namespace wd::printing::layouts {

namespace seccao_linhas_cpp {

// The line area of a section, from the layout row (columns with "2" for lines B).
struct AreaLinhas {
    qint16 inicio = 0;
    qint16 altura = 0;
    qint16 salto = 0;
};

qint16 inteiro(const ado::Recordset &rs, const QString &coluna)
{
    qint16 valor = 0;
    passaErro([&] {
        const Variant v = rs(coluna).Value();
        if (!v.isNull() && !v.isEmpty())
            valor = v.toInteger();
    });
    return valor;
}

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
qint16 arredonda(double valor) { return qint16(rt::roundHalfEven(valor)); }

// The row's long texts and amounts in words that are not blank, to be
// wrapped below its line.
std::vector<CampoLinha> textosLongosDaLinha(const std::vector<CampoLayout> &longos, const ado::Recordset &registos,
                                            QString &Cambio)
{
    std::vector<CampoLinha> lista;
    for (const CampoLayout &campo : longos) {
        QString texto;
        passaErro([&] {
            const std::optional<Variant> valor = valorColuna(registos, campo.colunaValor());
            if (!valor || valor->isNull() || valor->isEmpty())
                return;
            if (campo.extenso == 1)
                texto = porExtenso(valor->toStringOrEmpty(), campo.convcamb, Cambio);
            else
                texto = valor->toStringOrEmpty().trimmed();
        });
        if (texto.trimmed().isEmpty())
            continue;
        CampoLinha e;
        e.Coluna = campo.colunaValor();
        e.Texto = texto;
        e.x = campo.x;
        e.comprimento = arredonda(campo.comprimento);
        e.align = campo.align;
        e.fname = campo.fname;
        e.fsize = campo.fsize;
        e.fbold = campo.fbold;
        e.fitalic = campo.fitalic;
        e.funderline = campo.funderline;
        e.fcolor = campo.fcolor;
        e.nlobs = campo.nlobs;
        e.Impressas = 0;
        e.linhainicialmemo = campo.linhainicialmemo;
        lista.push_back(std::move(e));
    }
    return lista;
}

} // namespace seccao_linhas_cpp

qint32 PrintDoc_2004::Imprime_LinhasA(cPrinter &p, QString &Cambio) { return Imprime_Linhas(p, Cambio, LinhasA); }

void PrintDoc_2004::Imprime_LinhasB(cPrinter &p, QString &Cambio) { Imprime_Linhas(p, Cambio, LinhasB); }

// campo is taken by value because the drawing case shifts its y1 and y2; the layout's own
// positions stay as read for the next record.
void PrintDoc_2004::imprimeCampoDaLinha(cPrinter &p, CampoLayout campo, ado::Recordset &registos, QString &Cambio,
                                        qint16 posicao, qint16 salto, bool &totaisLigados, qint16 &fim,
                                        bool &fimBaixado)
{
    using namespace seccao_linhas_cpp;
    if (!activo(campo))
        return;
    preparaCampo(p, campo);
    switch (campo.tipo) {
    case Dados:
        if (campo.AcumSaltoPag == 1) {
            const std::optional<Variant> valor = valorColuna(registos, campo.colunaValor());
            passaErro([&] {
                Converte_Totais_Cambio(campo.posdoc, campo.colunaValor(), campo.x,
                                       arredonda(campo.comprimento), campo.align, campo.fname, campo.fsize,
                                       campo.fbold, campo.fitalic, campo.funderline, campo.fcolor,
                                       campo.sepmil, campo.sepdec, qint16(campo.decimais), campo.convcamb,
                                       Cambio, valor ? valor->toCurrency() : Currency());
            });
            // From here on the section keeps room for its totals line. The limit drops by one step
            // once per section, not once per field: 200 with a step of 4 becomes 196, where the
            // amounts to carry are printed.
            totaisLigados = true;
            if (!fimBaixado) {
                fim = qint16(fim - salto);
                fimBaixado = true;
            }
        }
        if (campo.codigoBarras()) {
            desenhaBarras(p, campo, registos, double(posicao) - 3);
        } else {
            const TextoCampo t = Formata_Valor_Campo(campo, registos, Cambio, OrigemSeccao::Linhas);
            if (t.forma == TextoCampo::Forma::Linha)
                imprimeLinhaTexto(p, campo, t.texto, posicao);
        }
        break;
    case Desenho:
        // Placed from the line: a box one step up, a line two, a circle's centre one.
        if (campo.drawtype == 1) {
            // At position 100 with a step of 4 and y1 of 2, a box starts at 98 and a line at 94; a
            // circle ignores y1 and sits at 96.
            campo.y1 = qint16(posicao + campo.y1 - salto);
        } else if (campo.drawtype == 2) {
            campo.y1 = qint16(posicao + campo.y1 - 2 * salto);
            campo.y2 = qint16(posicao + campo.y2 - 2 * salto);
        } else if (campo.drawtype == 0) {
            campo.y1 = qint16(posicao - salto);
        }
        desenha(p, campo);
        break;
    case Imagem:
        desenhaImagem(p, campo, posicao);
        break;
    case Especial:
        imprimeLinhaTexto(p, campo, textoEspecial(campo, campo.y), posicao);
        break;
    case Etiqueta:
        imprimeLinhaTexto(p, campo, campo.fieldid, posicao);
        break;
    default:
        break;
    }
}

// One section of lines: a printed line per row of its recordset, the fields
// at the running line position, the row's long texts below it, and a page
// break with the section's totals when the next line would pass the area.
qint32 PrintDoc_2004::Imprime_Linhas(cPrinter &p, QString &Cambio, qint16 seccao)
{
    using namespace seccao_linhas_cpp;
    const bool b = seccao == LinhasB;
    const QString sufixo = b ? QStringLiteral("2") : QString();
    AreaLinhas area;
    passaErro([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select * from pdocumentos With (NoLock) where codigo=") + db::sqlQuote(m_layout),
                gConnEmpresa(), m_tipoCursor, m_tipoLock > 0 ? m_tipoLock : ado::adLockReadOnly);
        area.inicio = inteiro(rs, QStringLiteral("linhainicial") + sufixo);
        area.altura = inteiro(rs, QStringLiteral("alturalinhas") + sufixo);
        area.salto = inteiro(rs, QStringLiteral("saltolinhas") + sufixo);
    });
    const QString doSeccao = QStringLiteral(" and posdoc=%1 and enabled=1").arg(seccao);
    const std::vector<CampoLayout> campos = camposDaSeccao(
        doSeccao + (b ? QStringLiteral("  order by tipo desc ,drawtype asc,x,y,id ")
                      : QStringLiteral(" order by tipo desc ,drawtype asc,x,y,id ")));
    if (campos.empty())
        return 0;
    const std::vector<CampoLayout> longos =
        camposDaSeccao(doSeccao + QStringLiteral(" and (obsc=1 or Extenso=1) order by tipo,x,y,id"));

    ado::Recordset &registos = b ? m_rsLinhasB : m_rsDocumento;
    const qint16 inicio = area.inicio;
    qint16 fim = qint16(area.inicio + area.altura);
    const qint16 salto = area.salto;
    qint16 posicao = inicio;
    bool totaisLigados = false;
    bool fimBaixado = false;
    const bool textosLongos = !longos.empty();
    qint32 resultado = 0;

    // Absorbed because MoveFirst fails on an empty recordset; the loop then ends at once.
    passaErro([&] { registos.MoveFirst(); });
    auto noFim = [&] {
        bool fimDosRegistos = true;
        // If Eof itself fails, the records count as finished, so the loop cannot run on without
        // end.
        passaErro([&] { fimDosRegistos = registos.Eof(); });
        return fimDosRegistos;
    };
    while (!noFim()) {
        for (const CampoLayout &campo : campos)
            passaErro([&] {
                imprimeCampoDaLinha(p, campo, registos, Cambio, posicao, salto, totaisLigados, fim, fimBaixado);
            });

        // The row's long texts and amounts in words, wrapped below it.
        std::vector<CampoLinha> lista = textosLongosDaLinha(longos, registos, Cambio);
        bool impressas = false;
        if (!lista.empty()) {
            passaErro([&] {
                const double depois = Divide_Texto_Largura(p, seccao, lista, inicio, posicao, fim, salto, Cambio,
                                                           impressas, totaisLigados);
                posicao = arredonda(depois);
            });
        }
        // After wrapped texts the position goes one below them. Otherwise it moves one step, plus
        // one more when the layout has long-text fields at all: from 100 with a step of 4 to 104
        // without such fields, and to 105 when they exist but printed nothing for this record.
        if (impressas)
            posicao = qint16(posicao + 1);
        else
            posicao = qint16(posicao + salto + 1 - (textosLongos ? 0 : 1));

        // Without this exit a failing MoveNext would print the same record again and again.
        if (!passaErro([&] { registos.MoveNext(); }))
            break;
        resultado = posicao;
        // Room to ask for beyond the position. With a limit of 196 and a step of 4, position 192
        // without totals asks for 192 and stays on the page; with totals it asks for 196 and
        // breaks. Position 194 asks for 198 and breaks either way.
        qint16 extra = 0;
        if (totaisLigados || posicao + salto > fim)
            extra = salto;
        // Tested before the break, so a last line that fills the page is not followed by a page
        // with only a header, and in lines A the header is drawn while the recordset stands on a
        // record.
        if (noFim())
            break;
        bool quebrou = false, transportou = false;
        const double proxima = Quebra_Pagina_Transporte(p, seccao, inicio, double(posicao) + extra, fim, Cambio, salto,
                                                        quebrou, transportou);
        // The extra room was only asked for, not used, so it is taken off again when the page
        // holds: 184 goes back to 180. After a break the new position is used as it comes.
        posicao = arredonda(proxima - (quebrou ? 0 : extra));
    }
    return resultado;
}

} // namespace wd::printing::layouts
