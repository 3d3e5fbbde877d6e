// The team graphic: a small XPM picture shown beside the team's name on the
// monitors. The coach uploads it in tiles of 8 x 8 pixels, each tile a
// complete little XPM image of its own, one "(team_graphic (x y ...))"
// command per tile.
//
// `TeamGraphic` reads the picture from an XPM file or from XPM data compiled
// into the program, checks it against the sizes the server accepts, cuts it
// into tiles and writes each tile's text. It can also rebuild a picture from
// the tile messages that the server forwards. Colour lines are shared between
// the picture and its tiles; a tile lists only the colours it uses.
#ifndef TOLMO_COMMON_TEAM_GRAPHIC_H
#define TOLMO_COMMON_TEAM_GRAPHIC_H

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tolmo {

class TeamGraphic {
public:
    static constexpr int MAX_WIDTH = 256;  // widest picture in pixels
    static constexpr int MAX_HEIGHT = 64;  // highest picture in pixels
    static constexpr int TILE_SIZE = 8;    // side of a tile; width and height are multiples of it
    static constexpr int MAX_COLOR = 256;  // most colours in a picture

    // A tile's key: its tile column x and tile row y.
    using Index = std::pair<int, int>;
    using IndexSet = std::set<Index>;
    using ColorPtr = std::shared_ptr<const std::string>;

    // One tile as a complete XPM image of 8 x 8 pixels, one character each.
    class XpmTile {
    public:
        XpmTile(int width, int height, int cpp);

        int width() const { return M_width; }
        int height() const { return M_height; }
        int cpp() const { return M_cpp; }
        // The colour lines this tile uses, in the picture's colour order.
        const std::vector<ColorPtr>& colors() const { return M_colors; }
        // The pixel rows, top first.
        const std::vector<std::string>& lines() const { return M_lines; }

        void addColor(const ColorPtr& color) { M_colors.push_back(color); }
        void addLine(const std::string& line) { M_lines.push_back(line); }

        // Writes the tile's XPM strings, each in double quotes, separated by
        // one blank: "8 8 N 1", the N colour lines, the 8 rows.
        std::ostream& print(std::ostream& os) const;

    private:
        int M_width;
        int M_height;
        int M_cpp;
        std::vector<ColorPtr> M_colors;
        std::vector<std::string> M_lines;
    };

    using TileCont = std::map<Index, std::shared_ptr<const XpmTile>>;

    TeamGraphic();

    // Reads an XPM file and tiles it. On failure the reason is written to the
    // error stream and the picture is left as it was. Besides the format, a
    // picture that the server could never show as drawn is refused, with one
    // line naming the file and the line: a colour line longer than the
    // server reads (SERVER_MAX_XPM_STRING), a pixel character that no colour
    // line defines, a tile whose command would not fit in one datagram
    // (SERVER_MAX_DATAGRAM, the NUL included).
    [[nodiscard]] bool readXpmFile(const char* path);

    // Tiles XPM data: the values line ("width height ncolors cpp"), the colour
    // lines, then the pixel rows. A null entry among those ends the data
    // early, which is refused. On failure the reason is written to the error
    // stream and the picture is left as it was. What the server could never
    // take is refused as by readXpmFile, the line naming the entry.
    // REQUIRES: xpm holds 1 + ncolors + height entries or a null entry before
    // its end; use the counted form when its length is known.
    [[nodiscard]] bool createXpmTiles(const char* const* xpm);

    // As above, reading at most `count` entries of xpm; fewer entries than the
    // values line announces are refused like null entries.
    [[nodiscard]] bool createXpmTiles(const char* const* xpm, std::size_t count);

    // Adds one tile from a message of the server's form
    // "(team_graphic_l (x y \"8 8 N 1\" \"colour\"... \"row\"...))" (or _r).
    // A colour line equal to one the picture has is shared. The picture grows
    // to hold the tile; a tile whose key is taken is dropped (true all the
    // same). On failure false, and the picture is left as it was.
    [[nodiscard]] bool parse(const char* msg);

    // Whether the picture is complete: colours, tiles, one character per
    // pixel, and every key of the rectangle its largest key spans.
    bool isValid() const;

    // Back to the empty picture.
    void clear();

    // The picture's colour line equal to `color`, or null.
    ColorPtr findColor(const std::string& color) const;

    // Every tile in key order, one per line: "(x y " the tile's text ")".
    std::ostream& print(std::ostream& os) const;

    int width() const { return M_width; }
    int height() const { return M_height; }
    int cpp() const { return M_cpp; }
    const std::vector<ColorPtr>& colors() const { return M_colors; }
    const TileCont& tiles() const { return M_tiles; }

    // The command that uploads tile (x, y):
    // "(team_graphic (x y " the tile's text "))". Empty if there is no such tile.
    std::string tileCommand(int x, int y) const;

    // The keys of the tiles not in `acknowledged`, largest key first, at most
    // `limit` of them (none when limit is not above 0).
    std::vector<Index> tilesToSend(const IndexSet& acknowledged, int limit) const;

    // The commands of tilesToSend(acknowledged, limit), in that order.
    std::vector<std::string> commandsToSend(const IndexSet& acknowledged, int limit) const;

private:
    // Where XPM data came from, for the lines that refuse it: a file and the
    // line where each of its strings begins, or data in memory (no path).
    struct Origin {
        const char* path = nullptr;
        const std::vector<int>* lines = nullptr;
    };
    [[nodiscard]] bool createXpmTiles(const char* const* xpm, std::size_t count, const Origin& origin);

    int M_width;
    int M_height;
    int M_cpp;
    std::vector<ColorPtr> M_colors;
    TileCont M_tiles;
};

}  // namespace tolmo

#endif
