/*
 * Turns a level grid into triangles and passes them to the navigation baker. Floors come from the
 * cells and walls from the lattice, both in the grid's own coordinates, so the region's offset is
 * applied later by the baker. Floor quads face up and can become walkable, while wall sides only
 * block.
 */
#include "Tools/ContentBuilder/Navigation/GridNavigation.h"

#include "Engine/Level/GridRegion.h"

namespace GAME {

namespace {

// Splits the quad along the diagonal from a to c, keeping the corner order in both halves. The
// order decides the facing: a = (0,0,0), b = (0,0,4), c = (4,0,4) gives (b − a) × (c − a) =
// (0,16,0), which points up.
void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint32_t regionIndex,
             std::vector<NavigationTriangle>& out) {
    out.push_back({{a, b, c}, regionIndex});
    out.push_back({{c, d, a}, regionIndex});
}

/// An upright box from (x0, y, z0) to (x1, y + height, z1): its four sides and its top.
void AddSlab(float x0, float z0, float x1, float z1, float y, float height, uint32_t regionIndex,
             std::vector<NavigationTriangle>& out) {
    const float top = y + height;
    const Vec3 b00{x0, y, z0}, b01{x0, y, z1}, b11{x1, y, z1}, b10{x1, y, z0};
    const Vec3 t00{x0, top, z0}, t01{x0, top, z1}, t11{x1, top, z1}, t10{x1, top, z0};
    // The sides have level normals and fail the baker's slope test, yet they still fill voxels and
    // so obstruct. The top uses the floor's corner order and faces up.
    AddQuad(b00, t00, t10, b10, regionIndex, out);
    AddQuad(b10, t10, t11, b11, regionIndex, out);
    AddQuad(b11, t11, t01, b01, regionIndex, out);
    AddQuad(b01, t01, t00, b00, regionIndex, out);
    AddQuad(t00, t01, t11, t10, regionIndex, out);
}

} // namespace

void AddGridNavigationTriangles(const GridRegion& grid, uint32_t regionIndex, std::vector<NavigationTriangle>& out) {
    const Vec3 s = grid.GetCellSpacing();
    const float half = kGridWallThickness * 0.5f;
    for (int32_t y = 0; y < grid.GetSizeY(); ++y) {
        const float floorY = float(y) * s.y;
        for (int32_t z = 0; z < grid.GetSizeZ(); ++z) {
            for (int32_t x = 0; x < grid.GetSizeX(); ++x) {
                const float x0 = float(x) * s.x;
                const float z0 = float(z) * s.z;
                const float x1 = x0 + s.x;
                const float z1 = z0 + s.z;
                AddQuad({x0, floorY, z0}, {x0, floorY, z1}, {x1, floorY, z1}, {x1, floorY, z0}, regionIndex, out);
            }
        }
        // Lattice point (i, k) lies at (i, k) half cells from the grid's corner; an edge's midpoint
        // has one odd and one even index.
        for (int32_t k = 0; k <= 2 * grid.GetSizeZ(); ++k) {
            // The bounds are inclusive because n cells have 2n + 1 lattice points. A wall between
            // two cells is a single point, so it is added once.
            for (int32_t i = 0; i <= 2 * grid.GetSizeX(); ++i) {
                const bool alongX = (i % 2) == 1 && (k % 2) == 0;
                const bool alongZ = (i % 2) == 0 && (k % 2) == 1;
                if ((!alongX && !alongZ) || grid.GetLatticeValue(i, y, k) == 0) {
                    continue;
                }
                const float cx = float(i) * 0.5f * s.x;
                const float cz = float(k) * 0.5f * s.z;
                if (alongX) {
                    // Half the thickness is added at both ends so that walls meeting at a corner
                    // overlap without a gap. With a spacing of 4, i = 1 and k = 0 give x from
                    // -0.25 to 4.25 and z from -0.25 to 0.25.
                    AddSlab(cx - 0.5f * s.x - half, cz - half, cx + 0.5f * s.x + half, cz + half, floorY, s.y,
                            regionIndex, out);
                } else {
                    AddSlab(cx - half, cz - 0.5f * s.z - half, cx + half, cz + 0.5f * s.z + half, floorY, s.y,
                            regionIndex, out);
                }
            }
        }
    }
}

bool BakeGridNavigation(const GridRegion& grid, const NavigationBakeRegion& region, BinaryWriter& writer,
                        std::string& error) {
    NavigationBakeInput input;
    // The only region, hence index 0 for the triangles below.
    input.regions.push_back(region);
    AddGridNavigationTriangles(grid, 0, input.triangles);
    if (input.triangles.empty()) {
        error = "the grid has no cells";
        return false;
    }
    return BakeNavigation(input, writer, error);
}

} // namespace GAME
