package com.sprinkle.cakebaking;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.net.Uri;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, with the two things the game asks of Android
 * beyond it. The game's C++ calls these from its own thread through JNI
 * (engine/backend/backend/android_bridge.cpp); their names and signatures are
 * the ones written there.
 */
public class SprinkleActivity extends SDLActivity {
    private static final String TAG = "Sprinkle";

    /**
     * SDL2 is a library of its own; SDL_image, SDL_mixer, SDL_ttf, Box2D, fmt
     * and libcurl are linked into the game's, "main".
     */
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    /**
     * Whether another app is installed: the package manager has a launch intent
     * for it. Android 11 and later show only the packages the manifest's
     * queries name, which is why it asks for every app with a launcher entry.
     */
    public boolean isAppInstalled(String packageId) {
        PackageManager pm = getPackageManager();
        return pm.getLaunchIntentForPackage(packageId) != null;
    }

    /**
     * Opens a checked address (a web page, or a store link "market://details?id=..."):
     * the store app, or the browser. When nothing on the device takes it (no store
     * app), the fallback (the store's web page of the same game), if there is one.
     * False when neither opened.
     */
    public boolean openLink(String url, String fallbackUrl) {
        if (view(url)) return true;
        return fallbackUrl != null && !fallbackUrl.isEmpty() && view(fallbackUrl);
    }

    private boolean view(String url) {
        Intent intent = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
        intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        try {
            startActivity(intent);
            return true;
        } catch (ActivityNotFoundException e) {
            Log.w(TAG, "nothing on this device opens " + url);
            return false;
        }
    }
}
