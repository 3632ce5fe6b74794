export declare const shippedFontAlias: { find: RegExp; replacement: string };
