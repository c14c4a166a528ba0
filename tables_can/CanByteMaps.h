#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct Configuration;
struct ProductInfo;

// The CAN byte maps: for every frame of a frame table, where each of its data bytes lies
// in the fieldbus side's byte image (receive: where it goes, send: where it comes
// from), or that it is not mapped. A map has no identifiers: its row i belongs to row i
// of the frame table, and the map file holds one row per frame with the positions of
// bytes 1 to 8 ("B1" to "B8"), 65535 for a byte that is not mapped.

enum class CanMapSide { Receive, Send };

// A byte that no image position takes.
constexpr quint16 canByteNotMapped = 65535;

// The most bytes an image of the CAN gateways has: a limit read from "ParGen.xml" is
// cut to it before it sizes anything.
constexpr int canImageBytesMax = 1439;

// The map of one frame.
struct TRecInfo
{
    quint8 Dim = 0; // the frame's data length
    // Image position of frame byte 1 to 8, counted from 0.
    std::array<quint16, 8> PosB{canByteNotMapped, canByteNotMapped, canByteNotMapped,
                                canByteNotMapped, canByteNotMapped, canByteNotMapped,
                                canByteNotMapped, canByteNotMapped};
};

struct CanMapLoadResult
{
    // False when the files could not be read whole: saving would then lose what was not
    // read, so the editor asks first.
    bool complete = true;
    QString message; // what to show the user; empty when nothing went wrong
};

// A position that cannot stay: which frame (from 0) and byte (1 to 8), and the message.
struct CanMapFailure
{
    int frame = -1;
    int byte = 0;
    QString message;
};

class CanByteMap
{
public:
    explicit CanByteMap(CanMapSide side);

    CanMapSide side() const { return m_side; }

    // Reads the image size of product from the configuration's "ParGen.xml", then the
    // frames of its frame table file (File_CAN_Rec_Frames or File_CAN_Send_Frames) and
    // their positions from its map file (File_CAN_Rec_Info or File_CAN_Send_Info). What
    // was read before a failure stays.
    CanMapLoadResult load(const ProductInfo &product, const Configuration &configuration);
    bool loadIncomplete() const { return m_loadIncomplete; }

    // Valid positions are 0 to Num_Byte_Max - 1.
    int Num_Byte_Max() const { return m_numByteMax; }

    int frameCount() const { return int(m_frames.size()); }
    const QList<TRecInfo> &Data_arr() const { return m_frames; }
    // The frame's COB-ID as its table holds it.
    QString cobId(int frame) const { return m_cobIds.value(frame); }
    const QStringList &cobIds() const { return m_cobIds; }

    // Whether byte (1 to 8) lies within the frame's length.
    bool isByteInUse(int frame, int byte) const;
    // The position as its edit box shows it: "none" or the number.
    QString positionText(int frame, int byte) const;

    // Takes over what was typed for a byte of a frame: empty or "none" in any letter
    // case unmaps it; a position within the image is stored; anything else is refused
    // with the message of that byte, and the old position stays.
    std::optional<QString> setPosition(int frame, int byte, const QString &text);

    // Positions that no longer fit the image (a map file written under a larger image,
    // or by hand): the first one, in frame and byte order.
    std::optional<CanMapFailure> positionOutsideImage() const;

    // The receive map's check that no image position takes two bytes (Controlla_dati);
    // the send map may use a position several times.
    std::optional<QString> Controlla_dati() const;

    // The map file as saved: one row per frame.
    QByteArray fileBytes(const QString &version) const;
    bool save(const QString &path, const QString &version, QString *error);

    // The message shown when a typed position is refused.
    QString positionErrorText(int byte) const;

private:
    CanMapSide m_side;
    int m_numByteMax = canImageBytesMax;
    QList<TRecInfo> m_frames;
    QStringList m_cobIds;
    bool m_loadIncomplete = false;
};
