// EXITINFO.BBS: the caller's complete record and the state of the call, one
// 2363-byte record. Offsets are those of the file; the caller's user record
// spans offsets 241 to 1256.
#pragma once

#include "call/record_image.h"

using ExitInfoRecord = RecordImage<2363>;

namespace exitinfo {
// Zero marks a local call, which is how TakeLocalModeFromRecord tells one. Sixteen bits cannot
// hold 115200, so a DOOR32.SYS call at that speed is recorded as 65535.
inline constexpr U16Field baudRate{0};
inline constexpr S32Field systemCalls{2};
inline constexpr StringField lastCallerName{6, 35};

namespace user {
// A text field takes one byte more than its width: 241 + 35 + 1 = 277, where location begins. A
// wrong width or offset would make a field run into its neighbour.
inline constexpr StringField name{241, 35};
inline constexpr StringField location{277, 25};
inline constexpr StringField address1{354, 50};
inline constexpr StringField address2{405, 50};
inline constexpr StringField address3{456, 50};
inline constexpr StringField handle{507, 35};
inline constexpr StringField comment{543, 80};
inline constexpr StringField dataPhone{628, 15};
inline constexpr StringField voicePhone{644, 15};
inline constexpr StringField lastTime{660, 5};
inline constexpr StringField lastDate{666, 8};
inline constexpr U8Field attribute{675};    // bit 1: clear screens, bit 3: ANSI
inline constexpr U8Field attribute2{676};   // bit 1: AVATAR
// Has the same value as kAvatarBit but belongs to the other byte, so each mask must go with the
// attribute named beside it. Bits count from 0: bit 3 is 0x08.
inline constexpr std::uint8_t kClearScreenBit = 0x02;  // of attribute
inline constexpr std::uint8_t kAnsiBit = 0x08;    // of attribute
inline constexpr std::uint8_t kAvatarBit = 0x02;  // of attribute2
// Must stay equal to the offset of flagsA. The four sets lie in a row, so set C is at 677 + 2 =
// 679.
inline constexpr std::size_t kFlagsOffset = 677;  // flag sets A to D, one byte each
inline constexpr U8Field flagsA{677};
inline constexpr U8Field flagsB{678};
inline constexpr U8Field flagsC{679};
inline constexpr U8Field flagsD{680};
inline constexpr S32Field credit{681};
inline constexpr U16Field msgsPosted{689};
inline constexpr U16Field security{691};
inline constexpr S32Field lastRead{693};
inline constexpr S32Field callCount{697};
inline constexpr S32Field uploads{701};
inline constexpr S32Field downloads{705};
inline constexpr S32Field uploadsK{709};
inline constexpr S32Field downloadsK{713};
// Signed, and moved by one minute in the opposite direction to timeLimit when a minute is used or
// given back.
inline constexpr S16Field elapsed{721};
inline constexpr U16Field screenLength{723};
inline constexpr U16Field group{726};
inline constexpr StringField firstDate{1128, 8};
inline constexpr StringField birthDate{1137, 8};
inline constexpr StringField subDate{1146, 8};
inline constexpr U8Field language{1156};
inline constexpr U8Field dateFormat{1157};
inline constexpr StringField forwardTo{1158, 35};
inline constexpr U16Field msgArea{1194};
inline constexpr U16Field fileArea{1196};
inline constexpr U8Field defaultProtocol{1198};
inline constexpr U16Field fileGroup{1199};
inline constexpr U8Field sex{1202};
inline constexpr U16Field msgGroup{1207};
}  // namespace user

inline constexpr U8Field eventStatus{1257};
inline constexpr StringField eventStartTime{1258, 5};
inline constexpr U8Field eventErrorLevel{1264};
// Minutes left, unsigned. It lies outside the user record, although it changes together with
// user::elapsed inside it.
inline constexpr U16Field timeLimit{1293};
inline constexpr S16Field userRecord{1299};
inline constexpr U16Field numberPages{1303};
inline constexpr U16Field downloadLimit{1305};
inline constexpr StringField timeOfCreation{1307, 5};
inline constexpr BoolField wantChat{1317};
inline constexpr BoolField errorFreeConnect{1971};
inline constexpr BoolField sysopNext{1972};
inline constexpr BoolField emsiCall{1973};
inline constexpr StringField emsiRequests{2097, 40};
inline constexpr StringField emsiSoftware{2138, 40};
inline constexpr U8Field statusLine{2263};
// RIP has a field of its own instead of an attribute bit, so TakeEmulationFromRecord, which reads
// only the two attribute bytes, does not pick it up.
inline constexpr BoolField ripMode{2276};
}  // namespace exitinfo
