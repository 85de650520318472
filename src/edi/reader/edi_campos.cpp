/*
 * Holds the column maps of the two kinds of received flat file, the invoice and the order. Each
 * list is built at its first use and handed out by reference for the rest of the run. LeitorEdi
 * searches by number and line tag and takes the first match, so the order of the entries is free
 * but a pair of number and tag must not occur twice.
 */
#include "edi/reader/edi_campos.h"

namespace wd::edi {

const QList<CampoEdi> &camposFactura()
{
    using L = Leitura;
    // Both ends are included: field 0, from 4 to 38, has 35 characters. A number not listed, such
    // as 6, is read as empty text. Field 38 is a product of fields 30 and 26, whose columns are
    // repeated as constants in LeitorEdi::campo and must change together with these.
    static const QList<CampoEdi> campos = {
        {0, "CAB", 4, 38, L::Numero},        {1, "CAB", 39, 41, L::Texto},
        {2, "CAB", 42, 49, L::DataValida},   {3, "CAB", 155, 174, L::Parceiro},
        {4, "CAB", 642, 644, L::Numero},     {5, "CAB", 645, 652, L::DataValida},
        {14, "CAB", 831, 900, L::Texto},     {15, "CAB", 901, 970, L::Texto},
        {16, "CAB", 971, 1040, L::Texto},    {17, "CAB", 1041, 1110, L::Texto},
        {18, "CAB", 1111, 1180, L::Texto},   {19, "DSC", 8, 13, L::Numero},
        {20, "DSC", 17, 31, L::Numero},      {22, "DET", 10, 29, L::Produto},
        {25, "DET", 100, 134, L::Texto},     {26, "DET", 135, 149, L::Numero},
        {29, "DET", 168, 182, L::Numero},    {30, "DET", 183, 197, L::Numero},
        {33, "DET", 211, 216, L::Numero},    {34, "DET", 217, 231, L::Numero},
        {37, "DET", 253, 267, L::Numero},    {38, "DET", 183, 197, L::Produto38},
        {39, "DET", 283, 317, L::Texto10},   {40, "DET", 318, 329, L::DataExibida},
        {41, "DET", 330, 344, L::Numero},    {42, "DSL", 8, 13, L::Numero},
        {43, "DSL", 32, 46, L::Numero},      {44, "TOT", 10, 24, L::Numero},
        {45, "TOT", 25, 39, L::Numero},      {46, "TOT", 40, 54, L::Numero},
        {47, "TOT", 55, 69, L::Numero},      {48, "TOT", 85, 99, L::Numero},
        {49, "IMP", 4, 9, L::Numero},        {50, "IMP", 10, 24, L::Numero},
        {51, "IMP", 25, 39, L::Numero},
    };
    return campos;
}

// Fields 37 and 38 read the invoice's columns: 37 overlaps field 30 here.
const QList<CampoEdi> &camposEncomenda()
{
    using L = Leitura;
    // The same number can lie elsewhere than in an invoice: field 2 is at 45 here and at 42 there.
    // Dates are joined here without the calendar check.
    static const QList<CampoEdi> campos = {
        {0, "CAB", 4, 38, L::Texto},         {2, "CAB", 45, 52, L::Data},
        {3, "CAB", 81, 100, L::Parceiro},    {6, "CAB", 57, 64, L::Data},
        {7, "CAB", 121, 140, L::Texto},      {8, "CAB", 196, 215, L::Texto},
        {9, "CAB", 216, 250, L::Texto},      {10, "CAB", 251, 320, L::Texto},
        {11, "CAB", 321, 355, L::Texto},     {12, "CAB", 356, 364, L::Texto},
        {13, "CAB", 365, 367, L::Texto},     {14, "CAB", 558, 627, L::Texto},
        {15, "CAB", 628, 697, L::Texto},     {16, "CAB", 698, 767, L::Texto},
        {17, "CAB", 768, 837, L::Texto},     {18, "CAB", 838, 907, L::Texto},
        {22, "DET", 10, 29, L::Produto},     {25, "DET", 100, 134, L::Texto},
        {26, "DET", 194, 208, L::Valor},     {27, "DET", 209, 223, L::Valor},
        {30, "DET", 242, 256, L::Valor},     {31, "DET", 272, 281, L::Numero},
        {32, "DET", 282, 284, L::Texto},     {33, "DET", 315, 320, L::Numero},
        {37, "DET", 253, 267, L::Numero},    {38, "DET", 183, 197, L::Produto38},
    };
    return campos;
}

} // namespace wd::edi
