/*
 * Works out the transport data proposed for a document: loading and unloading places, start and
 * end moments, plate and shipping mode. propoeTransporte runs one Proposta, which reads the
 * document header through FontesProposta, takes the dates from propoeDatas and then fills the
 * places in layers, a later source overwriting an earlier one. The places are first built as for a
 * document in the normal direction; for an inverted one they are swapped, usually as the last
 * step. The flag m_invertido records whether that swap is still to be done, so that it happens
 * once.
 */
#include "fiscal/transport/proposta_transporte.h"

#include "core/ediv/ediv.h"

#include <QStringList>

#include <utility>

namespace wd::fiscal {

namespace proposta_transporte_cpp {

// Stands in the place fields that no source has filled; a copy that sets or clears the field
// replaces it.
const QString kDesconhecido = QStringLiteral("Desconhecido");

// A date and hour as the dialog shows them, day first. The sums run on a
// clock without summer time, so that 30 minutes are 30 minutes.
std::optional<QDateTime> leDataHora(const QString &data, const QString &hora)
{
    // Both texts must fit their format. Otherwise nothing is returned, and propoeDatas falls back
    // to 00:00 for the hour it was working out.
    const QDate d = QDate::fromString(data, QStringLiteral("dd-MM-yyyy"));
    const QTime t = QTime::fromString(hora, QStringLiteral("HH:mm"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t, Qt::UTC);
}

QString horaDe(const QString &dataSys)
{
    // "yyyy-mm-dd HH:mm:ss" (or with a "T"): the hour and minutes.
    const QString hora = dataSys.mid(11, 5);
    // In "2024-03-05 14:20:33" the five characters from position 11 are "14:20". A text with the
    // date alone has nothing there and gives an empty hour.
    return QTime::fromString(hora, QStringLiteral("HH:mm")).isValid() ? hora : QString();
}

QString valor(const LinhaFonte &linha, const char *coluna)
{
    return linha.value(QString::fromLatin1(coluna));
}

// A warehouse gives its Carga_ columns whichever place it is.
void copiaArmazem(LugarTransporte &l, const LinhaFonte &a)
{
    // All ten fields are replaced, blanks included. A blank district stays blank here, unlike in
    // the copies that end with completaDistrito.
    l.EntregaID = valor(a, "Carga_EntregaID");
    l.ArmazemDescricao = valor(a, "Carga_ArmazemDescricao");
    l.Localizacao = valor(a, "Carga_Localizacao");
    l.CodPostal = valor(a, "Carga_CodPostal");
    l.Rua = valor(a, "Carga_Rua");
    l.Policia = valor(a, "Carga_Policia");
    l.Morada = valor(a, "Carga_Morada");
    l.Localidade = valor(a, "Carga_Localidade");
    l.Distrito = valor(a, "Carga_Distrito");
    l.Pais = valor(a, "Carga_Pais");
}

// The order's locality fills both Localizacao and Localidade. Street and door number have no
// source here and are cleared, so that nothing of an earlier address is left among the new fields.
// The district always comes from the postal code.
void copiaEDI(LugarTransporte &l, const LinhaFonte &e, FontesProposta &fontes)
{
    l.EntregaID = valor(e, "CodigoLocalEntrega");
    l.ArmazemDescricao = valor(e, "NomeLocalEntrega");
    l.Localizacao = valor(e, "LocalidadeLocalEntrega");
    l.CodPostal = valor(e, "CodigoPostalLocalEntrega");
    l.Rua.clear();
    l.Policia.clear();
    l.Morada = valor(e, "MoradaLocalEntrega");
    l.Localidade = valor(e, "LocalidadeLocalEntrega");
    l.Distrito = fontes.distritoPostal(l.CodPostal.trimmed().toUpper());
    l.Pais = valor(e, "CodigoPaisLocalEntrega");
}

// The postal code's look-up runs after these copies: a blank district then
// takes the postal code's.
void completaDistrito(LugarTransporte &l, FontesProposta &fontes)
{
    // A district already given is kept, and without a postal code there is no look-up. The code is
    // trimmed and put in capitals for the search only; the place keeps it as it was.
    if (l.Distrito.trimmed().isEmpty() && !l.CodPostal.trimmed().isEmpty())
        l.Distrito = fontes.distritoPostal(l.CodPostal.trimmed().toUpper());
}

// One row holds both places, and the prefix picks the side: "Descarga_" with "Morada" reads
// Descarga_Morada.
void copiaTransporte(LugarTransporte &l, const LinhaFonte &t, const QString &prefixo, FontesProposta &fontes)
{
    auto col = [&](const char *sufixo) { return t.value(prefixo + QString::fromLatin1(sufixo)); };
    l.EntregaID = col("EntregaID");
    l.ArmazemDescricao = col("ArmazemDescricao");
    l.Localizacao = col("Localizacao");
    l.CodPostal = col("CodPostal");
    l.Rua = col("Rua");
    l.Policia = col("Policia");
    l.Morada = col("Morada");
    l.Localidade = col("Localidade");
    l.Distrito = col("Distrito");
    l.Pais = col("Pais");
    completaDistrito(l, fontes);
}

// Clears what the header cannot give, including the unknown marks that faz had put in the
// warehouse name and location. The district is emptied first so that completaDistrito takes it
// from the postal code.
void copiaCabecalho(LugarTransporte &l, const LinhaFonte &c, FontesProposta &fontes)
{
    l.EntregaID.clear();
    l.ArmazemDescricao.clear();
    l.Localizacao.clear();
    l.CodPostal = valor(c, "CodPostal");
    l.Rua.clear();
    l.Policia.clear();
    l.Morada = valor(c, "Morada");
    l.Localidade = valor(c, "Local");
    l.Distrito.clear();
    l.Pais = valor(c, "Pais");
    completaDistrito(l, fontes);
}

// The partner's record leaves the warehouse name, location and identifier.
void copiaEntidade(LugarTransporte &l, const LinhaFonte &e)
{
    // The column names differ from the other sources: CodPost here, CodPostal in the header.
    l.CodPostal = valor(e, "CodPost");
    l.Rua = valor(e, "Rua");
    l.Policia = valor(e, "Policia");
    l.Morada = valor(e, "Morada");
    l.Localidade = valor(e, "Local");
    l.Distrito = valor(e, "Distrito");
    l.Pais = valor(e, "Pais");
}

// Like copiaEntidade, leaves the identifier, warehouse name and location alone. The old district
// must be cleared, or completaDistrito would keep it beside the new postal code.
void copiaPolo(LugarTransporte &l, const LinhaFonte &p, FontesProposta &fontes)
{
    l.CodPostal = valor(p, "CodPostal");
    l.Rua.clear();
    l.Policia.clear();
    l.Morada = valor(p, "Morada");
    l.Localidade = valor(p, "Localidade");
    l.Distrito.clear();
    l.Pais = valor(p, "Pais");
    completaDistrito(l, fontes);
}

// Builds one proposal. It keeps references to the input and the sources, which must outlive it,
// and faz is meant for a single call, because m_p and m_invertido change along the way.
class Proposta {
public:
    Proposta(const EntradaProposta &e, FontesProposta &f) : m_e(e), m_f(f) {}

    PropostaTransporte faz()
    {
        // Set before the header is read, so a document not found still returns with both countries
        // filled in.
        m_p.carga.Pais = QStringLiteral("PT");
        m_p.descarga.Pais = QStringLiteral("PT");
        // Must be known before localDescarga, which uses it to choose the guide and the side to
        // copy.
        m_invertido = sentidoInvertido(m_e.classe, m_e.afectaStk, m_e.inverteForcado);
        const std::optional<LinhaFonte> cabecalho = m_f.cabecalho();
        if (!cabecalho)
            return m_p;
        m_cabecalho = *cabecalho;
        m_p.encontrado = true;
        m_p.terceiro = valor(m_cabecalho, "Codigo");
        m_p.armazemCarga = valor(m_cabecalho, "Armazem");
        m_p.armazemDescarga = m_e.armazemDescarga;
        // Defaults for what the copies below may not fill. They have to come first, or they would
        // overwrite what was found.
        m_p.carga.Localizacao = kDesconhecido;
        m_p.descarga.ArmazemDescricao = kDesconhecido;
        m_p.descarga.Localizacao = kDesconhecido;

        const DatasTransporte datas = propoeDatas(m_e.definicoes, m_e.minutosInicio, valor(m_cabecalho, "Data"),
                                                  valor(m_cabecalho, "DataSys"), m_e.agora);
        m_p.dataInicio = datas.dataInicio;
        m_p.horaInicio = datas.horaInicio;
        m_p.dataFim = datas.dataFim;
        m_p.horaFim = datas.horaFim;
        m_p.matricula = valor(m_cabecalho, "Matricula");

        if (const auto a = m_f.armazem(m_p.armazemCarga))
            copiaArmazem(m_p.carga, *a);
        // polos comes after localDescarga because its addresses take precedence. Both come before
        // the pending swap, so in an inverted document the poles' addresses change sides with the
        // rest.
        localDescarga();
        polos();
        if (m_e.modulo == QLatin1String("CL") || m_e.modulo == QLatin1String("FC"))
            m_p.expedicao = m_f.ultimaExpedicao(m_p.terceiro);
        // False here also when localDescarga has already made the swap; a second one would undo
        // it.
        if (m_invertido)
            inverte();
        return m_p;
    }

private:
    // Swaps the warehouse codes and the places, and moves saftAfecta to the other side: 0 becomes
    // 1, and any other value becomes 0.
    void inverte()
    {
        std::swap(m_p.armazemCarga, m_p.armazemDescarga);
        trocaLugares(m_p.carga, m_p.descarga);
        m_p.saftAfecta = m_p.saftAfecta == 0 ? 1 : 0;
    }

    // Tries the sources in order and stops at the first that applies: the given unloading
    // warehouse, the EDI order of the lines, then the source named in the settings. If none
    // applies, the defaults from faz stay.
    void localDescarga()
    {
        // A given warehouse settles the matter even if its record is not found: the other sources
        // are not tried.
        if (!m_e.armazemDescarga.trimmed().isEmpty()) {
            if (const auto a = m_f.armazem(m_e.armazemDescarga))
                copiaArmazem(m_p.descarga, *a);
            return;
        }
        const QString encomenda = m_f.encomendaDasLinhas();
        // An order number without an EDI record falls through to the settings.
        if (!encomenda.trimmed().isEmpty()) {
            if (const auto edi = m_f.encomendaEDI(encomenda, m_e.cliFor)) {
                copiaEDI(m_p.descarga, *edi, m_f);
                return;
            }
        }
        const QString origem = m_e.definicoes.origemDescarga;
        if (origem == QLatin1String("M")) {
            // Without a work number there is no earlier transport to look for, so the address in
            // the header serves.
            if (m_e.numObra.trimmed().isEmpty()) {
                copiaCabecalho(m_p.descarga, m_cabecalho, m_f);
                return;
            }
            if (const auto anterior = transporteDaObra()) {
                if (!m_invertido) {
                    copiaTransporte(m_p.descarga, *anterior, QStringLiteral("Descarga_"), m_f);
                } else {
                    // The earlier transport already has its sides in the direction of this
                    // document. So the swap is made now, the loading side is copied over the
                    // result, and the flag is cleared to stop faz from swapping it away.
                    inverte();
                    copiaTransporte(m_p.carga, *anterior, QStringLiteral("Carga_"), m_f);
                    m_invertido = false;
                }
                return;
            }
            // Reached when the work has no earlier transport: the partner's own address is used.
            entidade();
        } else if (origem == QLatin1String("F")) {
            entidade();
        }
    }

    std::optional<LinhaFonte> transporteDaObra()
    {
        if (m_e.programaManutencao)
            return m_f.transporteDaObraManutencao(m_e.numObra, m_p.terceiro);
        // The sign passed with the work follows the direction, -1 for inverted and 1 for normal. A
        // blank guide means no earlier transport.
        const QString guia = m_f.guiaDaObra(m_e.numObra, m_invertido ? -1 : 1);
        if (guia.trimmed().isEmpty())
            return std::nullopt;
        return m_f.transporteDaGuia(m_e.tipo, guia);
    }

    void entidade()
    {
        if (const auto e = m_f.entidade(m_e.tabelaEntidade, m_p.terceiro))
            copiaEntidade(m_p.descarga, *e);
    }

    // Each pole replaces the address of its side only if it is given and found; otherwise the
    // place chosen before stays.
    void polos()
    {
        if (!m_e.poloOrigem.trimmed().isEmpty())
            if (const auto p = m_f.polo(m_e.poloOrigem))
                copiaPolo(m_p.carga, *p, m_f);
        if (!m_e.poloDestino.trimmed().isEmpty())
            if (const auto p = m_f.polo(m_e.poloDestino))
                copiaPolo(m_p.descarga, *p, m_f);
    }

    const EntradaProposta &m_e;
    FontesProposta &m_f;
    PropostaTransporte m_p;
    // Kept for the whole run, since localDescarga may still need the header's address after faz
    // has read it.
    LinhaFonte m_cabecalho;
    bool m_invertido = false;
};

} // namespace proposta_transporte_cpp

// Any one of the conditions is enough. inverteForcado can only force the inversion; false does not
// prevent it.
bool sentidoInvertido(const QString &classe, const QString &afectaStk, bool inverteForcado)
{
    static const QStringList classes{QStringLiteral("NC"), QStringLiteral("GD"), QStringLiteral("TD"),
                                     QStringLiteral("DA")};
    return inverteForcado || classes.contains(classe) || afectaStk == QLatin1String("E+")
           || afectaStk == QLatin1String("S-");
}

qint16 minutosInicioPara(const DefinicoesTransporte &definicoes, const QString &classe)
{
    // Only classes beginning with G get the shift; zero makes propoeDatas skip that step. The cast
    // gives both branches the same type.
    return classe.startsWith(u'G') ? definicoes.minutosInicio : qint16(0);
}

// The steps build on each other: base moment, shift of the start, fixed start hour, end counted
// from the start, fixed end hour. Changing their order changes the result.
DatasTransporte propoeDatas(const DefinicoesTransporte &definicoes, qint16 minutosInicio, const QString &dataDocumento,
                            const QString &dataSys, const QDateTime &agora)
{
    using namespace proposta_transporte_cpp;
    DatasTransporte d;
    if (definicoes.origemDatas == QLatin1String("D")) {
        d.dataInicio = gEDiv().GData(dataDocumento);
        d.horaInicio = horaDe(dataSys);
    } else if (definicoes.origemDatas == QLatin1String("H")) {
        d.dataInicio = agora.date().toString(QStringLiteral("dd-MM-yyyy"));
        d.horaInicio = agora.time().toString(QStringLiteral("HH:mm"));
    }
    // If neither origin applies, both moments are blank, and the blank end hour then makes the
    // step that adds horasFim be skipped.
    d.dataFim = d.dataInicio;
    d.horaFim = d.horaInicio;

    if (minutosInicio != 0) {
        if (const auto inicio = leDataHora(d.dataInicio, d.horaInicio)) {
            // The sum carries over to the date: 31-12-2024 23:45 plus 30 minutes gives 01-01-2025
            // 00:15.
            const QDateTime deslocado = inicio->addSecs(qint64(minutosInicio) * 60);
            d.dataInicio = deslocado.toString(QStringLiteral("dd-MM-yyyy"));
            d.horaInicio = deslocado.toString(QStringLiteral("HH:mm"));
        } else {
            d.horaInicio = QStringLiteral("00:00");
        }
    }
    // A document dated after the day it was recorded starts at the fixed hour.
    if (!definicoes.horaInicialFixa.trimmed().isEmpty() && !dataSys.isEmpty() && dataDocumento > dataSys.left(10))
        d.horaInicio = definicoes.horaInicialFixa;
    // Counts from the start as it now stands, after the shift and the fixed hour. With 4 hours,
    // 05-03-2024 22:00 ends on 06-03-2024 at 02:00.
    if (!d.horaFim.trimmed().isEmpty() && definicoes.horasFim > 0) {
        if (const auto inicio = leDataHora(d.dataInicio, d.horaInicio)) {
            const QDateTime fim = inicio->addSecs(qint64(definicoes.horasFim) * 3600);
            d.dataFim = fim.toString(QStringLiteral("dd-MM-yyyy"));
            d.horaFim = fim.toString(QStringLiteral("HH:mm"));
        } else {
            d.horaFim = QStringLiteral("00:00");
        }
    }
    // A fixed end hour overrides the one just counted and brings the end back to the day of the
    // start. It cannot fall before the start: 18:00 against a start of 19:30 becomes 19:30. The
    // comparison is of text, so it relies on two-digit hours.
    if (!definicoes.horaFinalFixa.trimmed().isEmpty()) {
        d.dataFim = d.dataInicio;
        d.horaFim = definicoes.horaFinalFixa;
        if (d.horaFim < d.horaInicio)
            d.horaFim = d.horaInicio;
    }
    return d;
}

// EntregaID is not swapped and stays with its side. A field added to LugarTransporte stays
// unswapped until it gets a line here.
void trocaLugares(LugarTransporte &carga, LugarTransporte &descarga)
{
    std::swap(carga.ArmazemDescricao, descarga.ArmazemDescricao);
    std::swap(carga.Localizacao, descarga.Localizacao);
    std::swap(carga.CodPostal, descarga.CodPostal);
    std::swap(carga.Rua, descarga.Rua);
    std::swap(carga.Policia, descarga.Policia);
    std::swap(carga.Morada, descarga.Morada);
    std::swap(carga.Localidade, descarga.Localidade);
    std::swap(carga.Distrito, descarga.Distrito);
    std::swap(carga.Pais, descarga.Pais);
}

PropostaTransporte propoeTransporte(const EntradaProposta &entrada, FontesProposta &fontes)
{
    return proposta_transporte_cpp::Proposta(entrada, fontes).faz();
}

} // namespace wd::fiscal
