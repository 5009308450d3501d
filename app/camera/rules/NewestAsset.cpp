/*
 * Counts a fetch's assets other than cloud-shared ones and takes the last remaining one as the
 * newest, for the next movie name and usually the thumbnail.
 */
#include "app/camera/rules/NewestAsset.h"

#include "app/camera/rules/NextFileName.h"

namespace camera {

NewestAssetPick pickNewestAsset(const photos::FetchResult& ascending, int userLibraryCollections, bool nameOnly) {
    NewestAssetPick pick;
    const photos::Asset* newest = nullptr;
    for (const photos::Asset& asset : ascending.assets()) {
        if (asset.source == photos::AssetSource::CloudShared) continue;
        ++pick.count;
        newest = &asset;
    }
    // With no remaining asset, count stays 0 and neither a name nor an asset is set.
    if (!newest) return pick;
    pick.nextVideoName = nextVideoFileName(newest->fileName);
    // The thumbnail asset is left unset only when nameOnly is asked with exactly one user-library
    // collection.
    if (!nameOnly || userLibraryCollections != 1) pick.show = *newest;
    return pick;
}

}  // namespace camera
