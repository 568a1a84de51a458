// The record types of an application file, each by its name: the one list
// of them, which the scan's table of readers, the model's table of kinds and
// titles, and every writer of zrn name instead of numbers.
#pragma once

#include "vedavad/types.h"

enum RecordType : U2 {
    kHeaderRecord = 1,
    kIgnoreRemoteRecord = 2,
    kFormNamesRecord = 3,
    kFieldNamesRecord = 4,
    kFontNamesRecord = 5,
    kFormSizeRecord = 6,
    kFormFieldRecord = 7,
    kFormTextRecord = 8,
    kFormPictureRecord = 9,
    kFormPatternRecord = 10,
    kFieldTreeRecord = 11,
    kFieldHelpRecord = 12,
    kFieldValueRecord = 13,
    kOldDbaseLinkRecord = 14,
    kOldDdeLinkRecord = 15,
    kOldAsciiLinkRecord = 16,
    kEndRecord = 17,
    kFieldExpectRecord = 18,
    kDbaseLinkRecord = 19,
    kTbrxLinkRecord = 20,
    kAsciiLinkRecord = 21,
    kDdeLinkRecord = 22,
    kFormOvalRecord = 23,
    kFormLineRecord = 24,
    kBtrieveLinkRecord = 25,
    kFieldEventTreeRecord = 26,
    kStackTreeRecord = 27,
    kFormTreeRecord = 28,
    kColorPaletteRecord = 29,
    kItemTreeRecord = 30,
    kFormTableRecord = 31,
    // Three types of one record, DBASELINK20.
    kDbaseLink20Record = 32,
    kDbaseLink20SecondRecord = 33,
    kDbaseLink20ThirdRecord = 34,
    kLinkInformationRecord = 35,
    kPasswordRecord = 36,
    kColumnValueRecord = 37,
    kAsciiLink20Record = 38,
    kLastRecordType = kAsciiLink20Record,
};

// The drawn items of a form, in the order of their records' types: what a
// drawing of the form shows.
constexpr bool bIsDrawnItemRecord(U2 u2Type) {
    return (u2Type >= kFormFieldRecord && u2Type <= kFormPatternRecord) ||
           u2Type == kFormOvalRecord || u2Type == kFormLineRecord || u2Type == kFormTableRecord;
}

// The links to outside tables and files, but the extended link record.
constexpr bool bIsTableLinkRecord(U2 u2Type) {
    return (u2Type >= kOldDbaseLinkRecord && u2Type <= kOldAsciiLinkRecord) ||
           (u2Type >= kDbaseLinkRecord && u2Type <= kDdeLinkRecord) ||
           u2Type == kBtrieveLinkRecord || u2Type == kAsciiLink20Record;
}
