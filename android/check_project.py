#!/usr/bin/env python3
"""What of the Android project can be checked on a desktop without the Android SDK:

- the manifest: the internet permission and no other, a portrait launcher
  activity that is SprinkleActivity, the package-visibility queries the
  installed-app check and the store links need;
- the ids agree: app/build.gradle's applicationId and namespace, the activity's
  Java package, and assets/config/app.json's identifier;
- the JNI names and signatures that engine/backend/backend/android_bridge.cpp
  calls are the ones SprinkleActivity declares. javac compiles the activity
  against stand-ins of the few Android and SDL classes it names (written here,
  empty but for what the activity uses) only so that javap can read its
  methods' signatures from the class file; that says nothing of Android's own
  API, which only the real build (docs/android.md) checks;
- the launcher's icon: the manifest names @mipmap/ic_launcher, the adaptive
  icon's layers are resources the project has, and the build drew both PNGs
  at every density, at their sizes (BUILT_RES, the build's android/res).

Usage: check_project.py SOURCE_DIR JAVAC BUILT_RES
"""
import json
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ANDROID = "{http://schemas.android.com/apk/res/android}"

STAND_INS = {
    "android/content/Context.java": """package android.content;
public abstract class Context {
    public android.content.pm.PackageManager getPackageManager() { return null; }
    public void startActivity(Intent intent) {}
}""",
    "android/app/Activity.java": """package android.app;
public abstract class Activity extends android.content.Context {}""",
    "android/content/Intent.java": """package android.content;
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;
    public Intent(String action, android.net.Uri uri) {}
    public Intent addFlags(int flags) { return this; }
}""",
    "android/content/ActivityNotFoundException.java": """package android.content;
public class ActivityNotFoundException extends RuntimeException {
    private static final long serialVersionUID = 1L;
}""",
    "android/content/pm/PackageManager.java": """package android.content.pm;
public abstract class PackageManager {
    public abstract android.content.Intent getLaunchIntentForPackage(String packageName);
}""",
    "android/net/Uri.java": """package android.net;
public abstract class Uri {
    public static Uri parse(String s) { return null; }
}""",
    "android/util/Log.java": """package android.util;
public final class Log {
    public static int w(String tag, String msg) { return 0; }
}""",
    "org/libsdl/app/SDLActivity.java": """package org.libsdl.app;
public abstract class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() { return new String[0]; }
}""",
}


def check_manifest(root, failures):
    manifest = ET.parse(root / "android/app/src/main/AndroidManifest.xml").getroot()
    permissions = sorted(p.get(ANDROID + "name") for p in manifest.iter("uses-permission"))
    if permissions != ["android.permission.INTERNET"]:
        failures.append(f"the manifest asks for {permissions}, not the internet permission alone")
    for tag in ("uses-permission-sdk-23", "permission"):
        if manifest.find(tag) is not None:
            failures.append(f"the manifest has a <{tag}>")

    launchers = [a for a in manifest.iter("activity")
                 if any(c.get(ANDROID + "name") == "android.intent.category.LAUNCHER"
                        for f in a.iter("intent-filter") for c in f.iter("category"))]
    if len(launchers) != 1:
        failures.append(f"{len(launchers)} launcher activities, not one")
        return None
    activity = launchers[0]
    if activity.get(ANDROID + "screenOrientation") != "portrait":
        failures.append(f"the activity's orientation is {activity.get(ANDROID + 'screenOrientation')}, not portrait")
    if activity.get(ANDROID + "exported") != "true":
        failures.append("the launcher activity is not exported (Android 12 refuses to install it)")

    queries = manifest.find("queries")
    intents = [] if queries is None else list(queries.iter("intent"))

    def queried(action, category=None, scheme=None):
        for i in intents:
            actions = {a.get(ANDROID + "name") for a in i.iter("action")}
            categories = {c.get(ANDROID + "name") for c in i.iter("category")}
            schemes = {d.get(ANDROID + "scheme") for d in i.iter("data")}
            if action in actions and (category is None or category in categories) and (scheme is None or scheme in schemes):
                return True
        return False

    if not queried("android.intent.action.MAIN", category="android.intent.category.LAUNCHER"):
        failures.append("no <queries> intent for launcher apps: the installed-app check would see none on Android 11+")
    if not queried("android.intent.action.VIEW", scheme="market"):
        failures.append("no <queries> intent for market:// links: store links would find no store app on Android 11+")
    return activity.get(ANDROID + "name")


def check_ids(root, activity, failures):
    identifier = json.loads((root / "assets/config/app.json").read_text())["identifier"]
    gradle = (root / "android/app/build.gradle").read_text()
    for key in ("applicationId", "namespace"):
        m = re.search(rf"^\s*{key}\s+'([^']+)'", gradle, re.M)
        if not m or m.group(1) != identifier:
            failures.append(f"app/build.gradle's {key} is {m.group(1) if m else 'missing'}, not {identifier}")
    if activity:
        java = root / "android/app/src/main/java" / (activity.replace(".", "/") + ".java")
        if not java.is_file():
            failures.append(f"the manifest's activity {activity} has no source at {java}")
        elif not activity.startswith(identifier + "."):
            failures.append(f"the activity {activity} is outside the package {identifier}")
        else:
            text = java.read_text()
            if not re.search(r"class\s+SprinkleActivity\s+extends\s+SDLActivity", text):
                failures.append("SprinkleActivity does not extend org.libsdl.app.SDLActivity")
        return java
    return None


def jni_signatures(java_file, javac, failures):
    javap = pathlib.Path(javac).with_name("javap")
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        for name, text in STAND_INS.items():
            (tmp / "src" / name).parent.mkdir(parents=True, exist_ok=True)
            (tmp / "src" / name).write_text(text)
        sources = [str(tmp / "src" / n) for n in STAND_INS] + [str(java_file)]
        r = subprocess.run([javac, "-Xlint:all", "-Werror", "-d", str(tmp / "classes")] + sources,
                           capture_output=True, text=True)
        if r.returncode != 0:
            failures.append("javac failed on SprinkleActivity:\n" + r.stdout + r.stderr)
            return {}
        r = subprocess.run([str(javap), "-s", "-public", "-cp", str(tmp / "classes"),
                            "com.sprinkle.cakebaking.SprinkleActivity"], capture_output=True, text=True)
        if r.returncode != 0:
            failures.append("javap failed:\n" + r.stdout + r.stderr)
            return {}
    found = {}
    lines = r.stdout.splitlines()
    for i, line in enumerate(lines):
        m = re.search(r"\s(\w+)\(", line)
        if m and i + 1 < len(lines) and "descriptor:" in lines[i + 1]:
            found[m.group(1)] = lines[i + 1].split("descriptor:")[1].strip()
    return found


def check_jni(root, java_file, javac, failures):
    bridge = (root / "engine/backend/backend/android_bridge.cpp").read_text()
    calls = dict(re.findall(r'constexpr const char\* k(\w+?) = "([^"]+)";', bridge))
    wanted = {}
    for key, value in calls.items():
        if key.endswith("Signature"):
            continue
        signature = calls.get(key + "Signature")
        if signature is None:
            failures.append(f"android_bridge.cpp names the method {value} without its signature")
        else:
            wanted[value] = signature
    if not wanted:
        failures.append("android_bridge.cpp names no method of the activity")
        return
    declared = jni_signatures(java_file, javac, failures)
    for method, signature in wanted.items():
        if method not in declared:
            failures.append(f"SprinkleActivity has no public method {method}, which android_bridge.cpp calls")
        elif declared[method] != signature:
            failures.append(f"SprinkleActivity.{method} is {declared[method]}, android_bridge.cpp calls {signature}")


# Android's screen densities and their pixels to a dp.
DENSITIES = {"mdpi": 1, "hdpi": 1.5, "xhdpi": 2, "xxhdpi": 3, "xxxhdpi": 4}


def png_size(path):
    """(width, height) from a PNG's header, or None when it is no PNG."""
    head = path.read_bytes()[:24]
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons(root, built_res, failures):
    res = root / "android/app/src/main/res"
    manifest = ET.parse(root / "android/app/src/main/AndroidManifest.xml").getroot()
    application = manifest.find("application")
    icon = None if application is None else application.get(ANDROID + "icon")
    if icon != "@mipmap/ic_launcher":
        failures.append(f"the application's icon is {icon}, not @mipmap/ic_launcher")
    adaptive = ET.parse(res / "mipmap-anydpi-v26/ic_launcher.xml").getroot()
    layers = {layer: adaptive.find(layer) for layer in ("background", "foreground")}
    colours = {c.get("name") for f in res.glob("values/*.xml") for c in ET.parse(f).getroot().iter("color")}
    pictures = {"ic_launcher": 48}
    for layer, element in layers.items():
        drawable = None if element is None else element.get(ANDROID + "drawable")
        kind, _, name = (drawable or "").lstrip("@").partition("/")
        if kind == "color" and name in colours:
            continue
        if kind == "mipmap" and name:
            pictures[name] = 108  # an adaptive layer is 108 dp a side
        else:
            failures.append(f"the adaptive icon's {layer} is {drawable}, which is no colour or mipmap of the project")
    for density, scale in DENSITIES.items():
        for name, dp in pictures.items():
            png = built_res / f"mipmap-{density}" / f"{name}.png"
            side = round(dp * scale)
            if not png.is_file():
                failures.append(f"{png} is missing: the build draws it (packaging/CMakeLists.txt)")
            elif png_size(png) != (side, side):
                failures.append(f"{png} is {png_size(png)}, not {side} x {side}")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    root, javac, built_res = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    failures = []
    check_icons(root, built_res, failures)
    activity = check_manifest(root, failures)
    java = check_ids(root, activity, failures)
    if java and java.is_file():
        check_jni(root, java, javac, failures)
    for f in failures:
        print("android project:", f)
    if not failures:
        print("android project: manifest, icons, ids and JNI signatures agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
