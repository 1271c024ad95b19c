package com.quintavo.game;

/** Stands in for the host activity: records every call as "name:arg;". */
public class MainActivity {
    private static final StringBuilder calls = new StringBuilder();

    private static void record(String name, int arg) {
        calls.append(name).append(':').append(arg).append(';');
    }

    /** The calls so far, which are then forgotten. */
    public static String takeCalls() {
        String text = calls.toString();
        calls.setLength(0);
        return text;
    }

    public static String getPicturePath(int arg) {
        record("getPicturePath", arg);
        return "/sdcard/Pictures/quintavo \u00e9t\u00e9 \uD83C\uDFB2.png";
    }

    public static void shareFace(int arg) { record("shareFace", arg); }
    public static void shareApp(int arg) { record("shareApp", arg); }
    public static void showHighScore(int arg) { record("showHighScore", arg); }
    public static void sendHighScore(int arg) { record("sendHighScore", arg); }
    public static void enterGroupGP(int arg) { record("enterGroupGP", arg); }
    public static void rateApp(int arg) { record("rateApp", arg); }
    public static void enterMenu(int arg) { record("enterMenu", arg); }
    public static void enterGame(int arg) { record("enterGame", arg); }
    public static void enterEndgame(int arg) { record("enterEndgame", arg); }
}
