/*
 * Sorts an audio device's four-character transport code into a kind of microphone input and gives
 * each kind its display text, with unknown as the answer for codes it does not list.
 */
#include "audio/MicInputKind.hpp"

#include "platform/audio/FourCharCode.hpp"

namespace marlet {

using platform::fourCharCode;

MicInputKind MicInputKinds::of(std::uint32_t transport, bool isBuiltIn) {
    switch (transport) {
    case fourCharCode("bltn"):
        // The built-in transport covers both the internal microphone and the jack, so the caller's
        // flag has to tell them apart.
        return isBuiltIn ? MicInputKind::builtIn : MicInputKind::builtInJack;
    // Codes are exactly four characters, so the trailing space belongs to the value, as it does in
    // "pci " below.
    case fourCharCode("usb "):
        return MicInputKind::usb;
    case fourCharCode("blue"):
    // Classic and Low Energy Bluetooth have separate codes but count as one kind, as do the wired
    // and wireless continuity codes below.
    case fourCharCode("blea"):
        return MicInputKind::bluetooth;
    case fourCharCode("ccwd"):
    case fourCharCode("ccwl"):
        return MicInputKind::continuity;
    case fourCharCode("airp"):
        return MicInputKind::airPlay;
    case fourCharCode("virt"):
        return MicInputKind::virtualDevice;
    case fourCharCode("grup"):
    case fourCharCode("fgrp"):
        return MicInputKind::aggregate;
    case fourCharCode("thun"):
        return MicInputKind::thunderbolt;
    case fourCharCode("hdmi"):
        return MicInputKind::hdmi;
    case fourCharCode("dprt"):
        return MicInputKind::displayPort;
    case fourCharCode("pci "):
        return MicInputKind::pci;
    case fourCharCode("1394"):
        return MicInputKind::fireWire;
    case fourCharCode("eavb"):
        return MicInputKind::avb;
    default:
        return MicInputKind::unknown;
    }
}

std::string_view MicInputKinds::rawValue(MicInputKind kind) {
    switch (kind) {
    case MicInputKind::builtIn:
        return "built-in";
    case MicInputKind::builtInJack:
        return "built-in jack";
    case MicInputKind::usb:
        return "usb";
    case MicInputKind::bluetooth:
        return "bluetooth";
    case MicInputKind::continuity:
        return "continuity";
    case MicInputKind::airPlay:
        return "airplay";
    case MicInputKind::virtualDevice:
        return "virtual";
    case MicInputKind::aggregate:
        return "aggregate";
    case MicInputKind::thunderbolt:
        return "thunderbolt";
    case MicInputKind::hdmi:
        return "hdmi";
    case MicInputKind::displayPort:
        return "displayport";
    case MicInputKind::pci:
        return "pci";
    case MicInputKind::fireWire:
        return "firewire";
    case MicInputKind::avb:
        return "avb";
    case MicInputKind::unknown:
        // The switch has no default, so a compiler can warn when a new kind lacks a text; such a
        // kind would read as unknown until then.
        break;
    }
    return "unknown type";
}

} // namespace marlet
