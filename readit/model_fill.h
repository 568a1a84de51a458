// The filling of the application model, the scan's and the readers' side
// of it: the record being filled, the points of the scan at which a record
// begins and ends, and the expression lines and identifiers that the
// readers fill alike. The consumers need only readit/model.h.
#pragma once

#include <vector>

#include "readit/model.h"
#include "readit/record_table.h"
#include "vedavad/format.h"
#include "vedavad/types.h"

// The record being filled: null unless a consumer is set and a record body
// is being read.
extern ModelRecord* pModelRecordF;

// The scan's side: a record body begins, its length has been checked, the
// header and password are known, the end record has been reached.
void BeginModelRecord(U2 u2Type, FilePos lOffset, U4 u4Length);
void EndModelRecord();
void ModelHeaderRead(U2 u2Version, ModelPassword ePassword, U2 u2Code);
void ModelScanEnded();

// The readers' side. An expression line: the text into pExpression (with its
// elements when wanted), and with bKeepCode its object code kept for the
// tree printer; with no pExpression it is ReadExpressionLine itself.
void ReadExpressionInto(TextFormat line, ModelExpression* pExpression, bool bKeepCode = false);
// The part of the model that a reader fills, or null when nothing is being
// filled: a member of *pStruct, or a new element at the end of one of its
// vector members. A reader hands the result on to the reads of that part,
// which fill it only when it is not null.
template <typename Struct, typename Member>
Member* pModelMember(Struct* pStruct, Member Struct::*pMember) {
    return pStruct != nullptr ? &(pStruct->*pMember) : nullptr;
}
template <typename Element>
Element* pNewModelElement(std::vector<Element>* pVector) {
    return pVector != nullptr ? &pVector->emplace_back() : nullptr;
}
template <typename Struct, typename Element>
Element* pNewModelElement(Struct* pStruct, std::vector<Element> Struct::*pMember) {
    return pStruct != nullptr ? &(pStruct->*pMember).emplace_back() : nullptr;
}

// A field id, as the model holds it.
ModelId ModelFieldId(U2 u2FieldId);

// Empties the member of record that a family fills, keeping what it has
// taken of memory for the next record of the family.
void ClearModelFamily(ModelRecord& record, RecordFamily eFamily);

// Forgets any record half filled; at the start of every run and pass.
void ResetModel();
